/*
 * Translates errno values into status codes and status codes into readable text. Both directions
 * search the same mapping table, so an errno that was converted can still be described in the C
 * library's words. An errno without a row is carried as an offset from kUnnamedErrnoBase, which
 * StatusText subtracts again. Some texts are constants and others come from strerror, whose buffer
 * a later call may overwrite, so a caller that keeps a text should copy it.
 */
#include "Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// One row of the mapping, read from error to status by StatusFromErrno and from status to error by
// StatusText. Both searches stop at the first match, so if two rows shared a value on one side,
// the earlier one would win.
struct ErrnoMapping {
    int error;
    status_t status;
};

// errno values that have a named counterpart of their own in the platform's
// space.
constexpr ErrnoMapping kErrnoMappings[] = {
    {ENOMEM, B_NO_MEMORY},
    {EIO, B_IO_ERROR},
    {EACCES, B_PERMISSION_DENIED},
    {EINVAL, B_BAD_VALUE},
    {ETIMEDOUT, B_TIMED_OUT},
    {EINTR, B_INTERRUPTED},
    {EAGAIN, B_WOULD_BLOCK},
    {ECANCELED, B_CANCELED},
    {EBUSY, B_BUSY},
    {EPERM, B_NOT_ALLOWED},
    {EFAULT, B_BAD_ADDRESS},
    {ENOEXEC, B_NOT_AN_EXECUTABLE},
    {EBADF, B_FILE_ERROR},
    {EEXIST, B_FILE_EXISTS},
    {ENOENT, B_ENTRY_NOT_FOUND},
    {ENAMETOOLONG, B_NAME_TOO_LONG},
    {ENOTDIR, B_NOT_A_DIRECTORY},
    {ENOTEMPTY, B_DIRECTORY_NOT_EMPTY},
    {ENOSPC, B_DEVICE_FULL},
    {EROFS, B_READ_ONLY_DEVICE},
    {EISDIR, B_IS_A_DIRECTORY},
    {EMFILE, B_NO_MORE_FDS},
    {EXDEV, B_CROSS_DEVICE_LINK},
    {ELOOP, B_LINK_LIMIT},
    {EPIPE, B_BUSTED_PIPE},
    {E2BIG, B_POSIX_E2BIG},
    {ECHILD, B_POSIX_ECHILD},
    {EDEADLK, B_POSIX_EDEADLK},
    {EFBIG, B_POSIX_EFBIG},
    {EMLINK, B_POSIX_EMLINK},
    {ENFILE, B_POSIX_ENFILE},
    {ENODEV, B_POSIX_ENODEV},
    {ENOLCK, B_POSIX_ENOLCK},
    {ENOSYS, B_POSIX_ENOSYS},
    {ENOTTY, B_POSIX_ENOTTY},
    {ENXIO, B_POSIX_ENXIO},
    {ESPIPE, B_POSIX_ESPIPE},
    {ESRCH, B_POSIX_ESRCH},
    {EDOM, B_POSIX_EDOM},
    {ERANGE, B_POSIX_ERANGE},
    {EPROTOTYPE, B_POSIX_EPROTOTYPE},
    {EPROTONOSUPPORT, B_POSIX_EPROTONOSUPPORT},
    {EPFNOSUPPORT, B_POSIX_EPFNOSUPPORT},
    {EAFNOSUPPORT, B_POSIX_EAFNOSUPPORT},
    {EADDRINUSE, B_POSIX_EADDRINUSE},
    {EADDRNOTAVAIL, B_POSIX_EADDRNOTAVAIL},
    {ENETDOWN, B_POSIX_ENETDOWN},
    {ENETUNREACH, B_POSIX_ENETUNREACH},
    {ENETRESET, B_POSIX_ENETRESET},
    {ECONNABORTED, B_POSIX_ECONNABORTED},
    {ECONNRESET, B_POSIX_ECONNRESET},
    {EISCONN, B_POSIX_EISCONN},
    {ENOTCONN, B_POSIX_ENOTCONN},
    {ESHUTDOWN, B_POSIX_ESHUTDOWN},
    {ECONNREFUSED, B_POSIX_ECONNREFUSED},
    {EHOSTUNREACH, B_POSIX_EHOSTUNREACH},
    {ENOPROTOOPT, B_POSIX_ENOPROTOOPT},
    {ENOBUFS, B_POSIX_ENOBUFS},
    {EINPROGRESS, B_POSIX_EINPROGRESS},
    {EALREADY, B_POSIX_EALREADY},
    {EILSEQ, B_POSIX_EILSEQ},
    {ENOMSG, B_POSIX_ENOMSG},
    {ESTALE, B_POSIX_ESTALE},
    {EOVERFLOW, B_POSIX_EOVERFLOW},
    {EMSGSIZE, B_POSIX_EMSGSIZE},
    {EOPNOTSUPP, B_POSIX_EOPNOTSUPP},
    {ENOTSOCK, B_POSIX_ENOTSOCK},
    {EHOSTDOWN, B_POSIX_EHOSTDOWN},
    {EBADMSG, B_POSIX_EBADMSG},
    {EDESTADDRREQ, B_POSIX_EDESTADDRREQ},
    {EDQUOT, B_POSIX_EDQUOT},
    {EIDRM, B_POSIX_EIDRM},
    {EMULTIHOP, B_POSIX_EMULTIHOP},
    {ENODATA, B_POSIX_ENODATA},
    {ENOLINK, B_POSIX_ENOLINK},
    {ENOSR, B_POSIX_ENOSR},
    {ENOSTR, B_POSIX_ENOSTR},
    {EPROTO, B_POSIX_EPROTO},
    {ETIME, B_POSIX_ETIME},
    {ETXTBSY, B_POSIX_ETXTBSY},
};

// errno values without a named code live in a range of their own, above the
// named POSIX codes, so that they never alias one of those.
constexpr status_t kUnnamedErrnoBase = B_POSIX_ERROR_BASE + 0x400;
// The range holds errno values 1 to 0x3ff. StatusFromErrno and StatusText both test against this
// span, so the two stay in step when it changes.
constexpr int kUnnamedErrnoSpan = 0x400;

// A status code with a fixed text of its own. StatusText looks here before it tries the errno
// mapping, so a row added here overrides the C library's wording for that code.
struct StatusName {
    status_t status;
    const char* text;
};

// Texts of the codes that have no errno counterpart; the others borrow the
// C library's wording through the mapping above.
constexpr StatusName kStatusTexts[] = {
    {B_OK, "No error"},
    {B_ERROR, "General system error"},
    {B_MISMATCHED_VALUES, "Mismatched values"},
    {B_NAME_NOT_FOUND, "Name not found"},
    {B_NAME_IN_USE, "Name in use"},
    {B_NO_INIT, "Initialization failed"},
    {B_BAD_DATA, "Bad data"},
    {B_DONT_DO_THAT, "Operation not allowed"},
    {B_BAD_INDEX, "Index not in range for the data set"},
    {B_BAD_TYPE, "Bad argument type passed to function"},
    {B_BAD_SEM_ID, "Bad semaphore ID"},
    {B_NO_MORE_SEMS, "No more semaphores"},
    {B_BAD_THREAD_ID, "No such thread"},
    {B_NO_MORE_THREADS, "No more threads"},
    {B_BAD_THREAD_STATE, "Thread is inappropriate state"},
    {B_BAD_TEAM_ID, "Operation on invalid team"},
    {B_NO_MORE_TEAMS, "No more teams"},
    {B_BAD_PORT_ID, "Bad port ID"},
    {B_NO_MORE_PORTS, "No more ports available"},
    {B_BAD_IMAGE_ID, "Bad image ID"},
    {B_MISSING_LIBRARY, "Missing library"},
    {B_MISSING_SYMBOL, "Symbol not found"},
    {B_BAD_REPLY, "Bad reply"},
    {B_DUPLICATE_REPLY, "Duplicate reply"},
    {B_MESSAGE_TO_SELF, "Can't send message to self"},
    {B_BAD_HANDLER, "Bad handler"},
    {B_ALREADY_RUNNING, "Already running"},
    {B_LAUNCH_FAILED, "Launch failed"},
    {B_AMBIGUOUS_APP_LAUNCH, "Ambiguous app launch"},
    {B_UNKNOWN_MIME_TYPE, "Unknown MIME type"},
    {B_BAD_SCRIPT_SYNTAX, "Bad script syntax"},
    {B_LAUNCH_FAILED_NO_RESOLVE_LINK, "Could not resolve a link"},
    {B_LAUNCH_FAILED_EXECUTABLE, "File is mistakenly marked as executable"},
    {B_LAUNCH_FAILED_APP_NOT_FOUND, "Application could not be found"},
    {B_LAUNCH_FAILED_APP_IN_TRASH, "Application is in the trash"},
    {B_LAUNCH_FAILED_NO_PREFERRED_APP, "There is no preferred application for this type of file"},
    {B_LAUNCH_FAILED_FILES_APP_NOT_FOUND,
     "This file has a preferred app, but it could not be found"},
    {B_BAD_MIME_SNIFFER_RULE, "Bad sniffer rule"},
    {B_NOT_A_MESSAGE, "Data is not a message"},
    {B_SHUTDOWN_CANCELLED, "System shutdown cancelled"},
    {B_SHUTTING_DOWN, "System shutting down"},
    {B_FILE_NOT_FOUND, "File not found"},
    {B_UNSUPPORTED, "Operation not supported"},
    {B_PARTITION_TOO_SMALL, "Partition too small to contain filesystem"},
    {B_POSIX_EFPOS, "File position error"},
    {B_POSIX_ESIGPARM, "Signal parameter error"},
    {B_POSIX_ENOATTR, "Attribute not found"},
    {B_DEV_INVALID_IOCTL, "Invalid device control request"},
};

} // namespace

// Tries the special cases, then the table, then the range for unnamed values. The order matters
// because some errno names share a number on some systems.
status_t StatusFromErrno(int error) {
    if (error == 0)
        return B_OK;
    // On Linux EWOULDBLOCK is the same number as EAGAIN, which the table maps to the same code.
    // The test makes a difference only where the two numbers differ.
    if (error == EWOULDBLOCK)
        return B_WOULD_BLOCK;
    // On Linux ENOTSUP and EOPNOTSUPP are one number, so this test has to come before the table.
    // Otherwise the EOPNOTSUPP row would match first and the result would be B_POSIX_EOPNOTSUPP.
    if (error == ENOTSUP)
        return B_POSIX_ENOTSUP;
    for (const ErrnoMapping& mapping : kErrnoMappings) {
        if (mapping.error == error)
            return mapping.status;
    }
    // An errno of 1000 with no row becomes kUnnamedErrnoBase + 1000, since 1000 is below 0x400
    // (1024). A negative value, or one of 1024 or more, does not fit the range and becomes
    // B_ERROR.
    return error > 0 && error < kUnnamedErrnoSpan ? kUnnamedErrnoBase + error : B_ERROR;
}

status_t StatusFromErrno() {
    // errno is read at the time of this call, so call it straight after the failure, before
    // another library call can change errno.
    return StatusFromErrno(errno);
}

// Goes from the most specific source to the least: the fixed texts, the errno mapping read
// backwards, the unnamed range, and last a plain positive errno.
const char* StatusText(status_t status) {
    for (const StatusName& name : kStatusTexts) {
        if (name.status == status)
            return name.text;
    }
    // B_POSIX_ENOTSUP has no row in the mapping, because StatusFromErrno makes it in a test of its
    // own. This is the matching step back.
    if (status == B_POSIX_ENOTSUP)
        return strerror(ENOTSUP);
    for (const ErrnoMapping& mapping : kErrnoMappings) {
        if (mapping.status == status)
            return strerror(mapping.error);
    }
    // Undoes the offset added by StatusFromErrno: kUnnamedErrnoBase + 1000 gives the text for
    // errno 1000. The base itself is left out because it would stand for errno 0, which is
    // converted to B_OK.
    if (status > kUnnamedErrnoBase && status < kUnnamedErrnoBase + kUnnamedErrnoSpan)
        return strerror(status - kUnnamedErrnoBase);
    // A positive value is what an unconverted errno would look like.
    if (status > 0 && status < 0x1000)
        return strerror(status);
    // Reached by a code that no table or range above recognises; the caller still gets a string it
    // can print.
    return "Unknown error";
}
