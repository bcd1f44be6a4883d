// What a host application offers to a write stream that it owns: object
// services (ids, prepared chunks) and message services (its message log).
#pragma once

#include <cstdint>

#include "chunks/Component.h"

namespace vst {

class IObjectServices;

// One posted message: one fixed memory block holding these fields followed
// directly by the text with its NUL. `text` points at `textData`.
struct MessageRecord {
    std::int32_t code;
    std::int32_t value;
    IUnknown* object;  // a counted reference, or none
    const char* text;
    char textData[1];
};

// A link in a message list's chain; a fixed memory block.
struct MessageLink {
    std::int32_t code;
    MessageRecord* record;
    MessageLink* next;
};

// One list of messages of a log, identified by its key.
struct MessageList {
    std::int32_t key;
    MessageLink* first;
    MessageList* next;
};

// The owner's log object. What stands before the chain of message lists
// belongs to the host; the stream reads only `lists`.
struct MessageLog {
    std::uint8_t hostData[44];
    MessageList* lists;
};

// The key of the list into which a write stream posts its messages, and the
// category under which it asks for the log.
constexpr std::int32_t kStreamMessageListKey = 4;
constexpr std::int32_t kStreamMessageCategory = -6;

class IMessageServices {
public:
    virtual MessageLog* messageLog(std::int32_t category) = 0;

protected:
    ~IMessageServices() = default;
};

class IStreamOwner {
public:
    virtual IObjectServices* objectServices() = 0;
    virtual IMessageServices* messageServices() = 0;

protected:
    ~IStreamOwner() = default;
};

}  // namespace vst
