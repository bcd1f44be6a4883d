// What a host application offers to a write stream that it owns: object
// services (ids, prepared chunks) and message services (its message log).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst_c/Component.h"

namespace vst {

class IObjectServices;

// One posted message: one fixed memory block holding these fields followed
// directly by the text with its NUL. `text` points at `textData`.
//
// A write stream puts each message into the log it is given and never
// frees it: from then on the link and its record belong to the log's host,
// which frees each of them with vst::freeBlock (<vst_c/IWriteStream.h>),
// never with free or delete, after releasing the record's `object` when it
// holds one.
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

// On a 32-bit host the log's `lists` stands at offset 44, a link is 12
// bytes and a record is strlen(text) + 17 bytes with the text from offset
// 16. On a 64-bit host the fields keep their order with pointer-sized,
// pointer-aligned pointers: `lists` at 48, links of 24 bytes, records of
// strlen(text) + 25 bytes with the text from offset 24.
static_assert(sizeof(void*) != 4 || (offsetof(MessageLog, lists) == 44 &&
                                     sizeof(MessageLink) == 12 &&
                                     offsetof(MessageRecord, textData) == 16),
              "32-bit message log layout");
static_assert(sizeof(void*) != 8 || (offsetof(MessageLog, lists) == 48 &&
                                     sizeof(MessageLink) == 24 &&
                                     offsetof(MessageRecord, textData) == 24),
              "64-bit message log layout");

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
