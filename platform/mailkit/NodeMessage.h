// The mail kit's reader of a node's attributes into a message: every
// attribute of the node becomes a field of the same name and type (strings
// without their terminating zero byte, numbers and other data as stored),
// replacing a field of that name. Attributes that cannot be read, that are
// larger than 1 MiB, or whose bytes are no value of their type (an int32 of
// other than four bytes) are left out; the status is that of opening the
// node and listing its attributes (B_NO_INIT for an unset node).
#pragma once

#include <SupportDefs.h>

class BMessage;
class BNode;

status_t operator>>(BNode& node, BMessage& message);
