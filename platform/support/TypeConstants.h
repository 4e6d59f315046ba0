// Type codes of typed data: message fields, file attributes, resources.
#pragma once

#include "SupportDefs.h"

// FourCC puts the first letter in the highest byte, so 'CSTR' is 0x43535452. The fixed underlying
// type makes each constant as wide as a type_code. The values must stay distinct and unchanged,
// since data already stored under a code is recognised only by that number.
enum : type_code {
    B_ANY_TYPE = FourCC('A', 'N', 'Y', 'T'),
    B_ASCII_TYPE = FourCC('T', 'E', 'X', 'T'),
    B_BOOL_TYPE = FourCC('B', 'O', 'O', 'L'),
    B_CHAR_TYPE = FourCC('C', 'H', 'A', 'R'),
    B_DOUBLE_TYPE = FourCC('D', 'B', 'L', 'E'),
    B_FLOAT_TYPE = FourCC('F', 'L', 'O', 'T'),
    B_INT8_TYPE = FourCC('B', 'Y', 'T', 'E'),
    B_INT16_TYPE = FourCC('S', 'H', 'R', 'T'),
    // The letters do not follow the constant's name: the 32-bit integer is 'LONG' and the 64-bit
    // one 'LLNG', with 'ULNG' and 'ULLG' as the unsigned forms.
    B_INT32_TYPE = FourCC('L', 'O', 'N', 'G'),
    B_INT64_TYPE = FourCC('L', 'L', 'N', 'G'),
    B_UINT8_TYPE = FourCC('U', 'B', 'Y', 'T'),
    B_UINT16_TYPE = FourCC('U', 'S', 'H', 'T'),
    B_UINT32_TYPE = FourCC('U', 'L', 'N', 'G'),
    B_UINT64_TYPE = FourCC('U', 'L', 'L', 'G'),
    B_MESSAGE_TYPE = FourCC('M', 'S', 'G', 'G'),
    B_MESSENGER_TYPE = FourCC('M', 'S', 'N', 'G'),
    // This and the next code differ only in their last letter.
    B_MIME_TYPE = FourCC('M', 'I', 'M', 'E'),
    B_MIME_STRING_TYPE = FourCC('M', 'I', 'M', 'S'),
    B_OFF_T_TYPE = FourCC('O', 'F', 'F', 'T'),
    B_POINT_TYPE = FourCC('B', 'P', 'N', 'T'),
    B_POINTER_TYPE = FourCC('P', 'N', 'T', 'R'),
    B_PROPERTY_INFO_TYPE = FourCC('S', 'C', 'T', 'D'),
    B_RAW_TYPE = FourCC('R', 'A', 'W', 'T'),
    B_RECT_TYPE = FourCC('R', 'E', 'C', 'T'),
    B_REF_TYPE = FourCC('R', 'R', 'E', 'F'),
    B_RGB_COLOR_TYPE = FourCC('R', 'G', 'B', 'C'),
    B_SIZE_T_TYPE = FourCC('S', 'I', 'Z', 'T'),
    B_SSIZE_T_TYPE = FourCC('S', 'S', 'Z', 'T'),
    B_STRING_TYPE = FourCC('C', 'S', 'T', 'R'),
    B_TIME_TYPE = FourCC('T', 'I', 'M', 'E'),
};
