// The one status-code space of the platform layer. Named codes keep their
// traditional values; Linux errno values are translated into this space by
// StatusFromErrno, and StatusText gives the text of any status.
#pragma once

#include <climits>
#include <cstdint>

using status_t = int32_t;

enum : status_t {
    B_GENERAL_ERROR_BASE = INT_MIN,
    B_OS_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x1000,
    B_APP_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x2000,
    B_INTERFACE_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x3000,
    B_MEDIA_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x4000,
    B_TRANSLATION_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x4800,
    B_MIDI_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x5000,
    B_STORAGE_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x6000,
    B_POSIX_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x7000,
    B_MAIL_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x8000,
    B_PRINT_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x9000,
    B_DEVICE_ERROR_BASE = B_GENERAL_ERROR_BASE + 0xa000,
};

enum : status_t {
    B_OK = 0,
    B_NO_ERROR = 0,
    B_ERROR = -1,

    B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
    B_IO_ERROR,
    B_PERMISSION_DENIED,
    B_BAD_INDEX,
    B_BAD_TYPE,
    B_BAD_VALUE,
    B_MISMATCHED_VALUES,
    B_NAME_NOT_FOUND,
    B_NAME_IN_USE,
    B_TIMED_OUT,
    B_INTERRUPTED,
    B_WOULD_BLOCK,
    B_CANCELED,
    B_NO_INIT,
    B_BUSY,
    B_NOT_ALLOWED,
    B_BAD_DATA,
    B_DONT_DO_THAT,

    B_BAD_SEM_ID = B_OS_ERROR_BASE + 0,
    B_NO_MORE_SEMS,
    B_BAD_THREAD_ID = B_OS_ERROR_BASE + 0x100,
    B_NO_MORE_THREADS,
    B_BAD_THREAD_STATE,
    B_BAD_TEAM_ID,
    B_NO_MORE_TEAMS,
    B_BAD_PORT_ID = B_OS_ERROR_BASE + 0x200,
    B_NO_MORE_PORTS,
    B_BAD_IMAGE_ID = B_OS_ERROR_BASE + 0x300,
    B_BAD_ADDRESS,
    B_NOT_AN_EXECUTABLE,
    B_MISSING_LIBRARY,
    B_MISSING_SYMBOL,

    B_BAD_REPLY = B_APP_ERROR_BASE + 0,
    B_DUPLICATE_REPLY,
    B_MESSAGE_TO_SELF,
    B_BAD_HANDLER,
    B_ALREADY_RUNNING,
    B_LAUNCH_FAILED,
    B_AMBIGUOUS_APP_LAUNCH,
    B_UNKNOWN_MIME_TYPE,
    B_BAD_SCRIPT_SYNTAX,
    B_LAUNCH_FAILED_NO_RESOLVE_LINK,
    B_LAUNCH_FAILED_EXECUTABLE,
    B_LAUNCH_FAILED_APP_NOT_FOUND,
    B_LAUNCH_FAILED_APP_IN_TRASH,
    B_LAUNCH_FAILED_NO_PREFERRED_APP,
    B_LAUNCH_FAILED_FILES_APP_NOT_FOUND,
    B_BAD_MIME_SNIFFER_RULE,
    B_NOT_A_MESSAGE,
    B_SHUTDOWN_CANCELLED,
    B_SHUTTING_DOWN,

    B_FILE_ERROR = B_STORAGE_ERROR_BASE + 0,
    B_FILE_NOT_FOUND,
    B_FILE_EXISTS,
    B_ENTRY_NOT_FOUND,
    B_NAME_TOO_LONG,
    B_NOT_A_DIRECTORY,
    B_DIRECTORY_NOT_EMPTY,
    B_DEVICE_FULL,
    B_READ_ONLY_DEVICE,
    B_IS_A_DIRECTORY,
    B_NO_MORE_FDS,
    B_CROSS_DEVICE_LINK,
    B_LINK_LIMIT,
    B_BUSTED_PIPE,
    B_UNSUPPORTED,
    B_PARTITION_TOO_SMALL,

    B_DEV_INVALID_IOCTL = B_DEVICE_ERROR_BASE + 0,
};

// POSIX error numbers of the platform's own space. They are named with a
// B_ prefix here so that they do not collide with the C library's macros;
// StatusFromErrno maps the C library's values onto them.
enum : status_t {
    B_POSIX_E2BIG = B_POSIX_ERROR_BASE + 1,
    B_POSIX_ECHILD,
    B_POSIX_EDEADLK,
    B_POSIX_EFBIG,
    B_POSIX_EMLINK,
    B_POSIX_ENFILE,
    B_POSIX_ENODEV,
    B_POSIX_ENOLCK,
    B_POSIX_ENOSYS,
    B_POSIX_ENOTTY,
    B_POSIX_ENXIO,
    B_POSIX_ESPIPE,
    B_POSIX_ESRCH,
    B_POSIX_EFPOS,
    B_POSIX_ESIGPARM,
    B_POSIX_EDOM,
    B_POSIX_ERANGE,
    B_POSIX_EPROTOTYPE,
    B_POSIX_EPROTONOSUPPORT,
    B_POSIX_EPFNOSUPPORT,
    B_POSIX_EAFNOSUPPORT,
    B_POSIX_EADDRINUSE,
    B_POSIX_EADDRNOTAVAIL,
    B_POSIX_ENETDOWN,
    B_POSIX_ENETUNREACH,
    B_POSIX_ENETRESET,
    B_POSIX_ECONNABORTED,
    B_POSIX_ECONNRESET,
    B_POSIX_EISCONN,
    B_POSIX_ENOTCONN,
    B_POSIX_ESHUTDOWN,
    B_POSIX_ECONNREFUSED,
    B_POSIX_EHOSTUNREACH,
    B_POSIX_ENOPROTOOPT,
    B_POSIX_ENOBUFS,
    B_POSIX_EINPROGRESS,
    B_POSIX_EALREADY,
    B_POSIX_EILSEQ,
    B_POSIX_ENOMSG,
    B_POSIX_ESTALE,
    B_POSIX_EOVERFLOW,
    B_POSIX_EMSGSIZE,
    B_POSIX_EOPNOTSUPP,
    B_POSIX_ENOTSOCK,
    B_POSIX_EHOSTDOWN,
    B_POSIX_EBADMSG,
    B_POSIX_ECANCELED,
    B_POSIX_EDESTADDRREQ,
    B_POSIX_EDQUOT,
    B_POSIX_EIDRM,
    B_POSIX_EMULTIHOP,
    B_POSIX_ENODATA,
    B_POSIX_ENOLINK,
    B_POSIX_ENOSR,
    B_POSIX_ENOSTR,
    B_POSIX_ENOTSUP,
    B_POSIX_EPROTO,
    B_POSIX_ETIME,
    B_POSIX_ETXTBSY,
    B_POSIX_ENOATTR,
};

// The code that programs of this system compare against when no words are
// found; the C library's ENOMSG has another value on Linux.
constexpr status_t B_ENOMSG = B_POSIX_ENOMSG;

// Translates a C library errno value into the platform's status space
// (ENOENT becomes B_ENTRY_NOT_FOUND, and so on). 0 stays B_OK; a value that
// has no named counterpart gets a code of its own that StatusText still knows.
status_t StatusFromErrno(int error);

// Translates the current errno, after a failed C library call.
status_t StatusFromErrno();

// The readable text of any status: the platform's own codes and translated
// errno values alike. Never returns null.
const char* StatusText(status_t status);
