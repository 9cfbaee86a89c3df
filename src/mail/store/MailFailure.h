#pragma once

// Why a conversation with a mail server failed, as the windows tell it apart.
enum class MailFailure {
    None,
    Cancelled,
    TimedOut,
    Dropped,
    HostNotFound,
    Unreachable,
    NoTls,
    Certificate,
    Login,
    Refused,
    TooLarge,
    Gone,
    Rejected, // the server refused one recipient; the others may still be sent to
};
