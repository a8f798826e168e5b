#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "rules/internet_state.h"

// Splitting of the received text of a link into messages: standard library
// only, so it builds and fuzzes on its own.

// True unless the text is longer than the 12-character header and starts
// with it exactly.
bool CheckForeignHeader(std::string_view text);

// The description Failed gets for a message too short for header, tag and "~!".
inline constexpr std::string_view MessageTooShort = "Message Too Short";

// What a link does with what the receive steps find.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // A message passed the link's size limit; it is gone.
    virtual void TooLarge() = 0;
    // The link's first characters do not carry the header; `start` (the
    // piece with what was buffered before it) is gone.
    virtual void Foreign(std::string_view start) = 0;
    // Later text that does not start with the header (a message with
    // another header, or stray text up to the next header); it alone is
    // dropped.
    virtual void ForeignMessage(std::string_view message) = 0;
    // One message. May throw: that message is then reported to Failed.
    virtual void Dispatch(std::string_view tag, std::string_view payload) = 0;
    // A message too short for header, tag and "~!", or a failed dispatch.
    // `tag` is the message's, or the one before it when none could be read.
    virtual void Failed(std::string_view tag, std::string_view description) = 0;
};

// Runs the receive steps for one received piece on a link's buffer:
// - the link's first characters are kept until there are more than 12, then
//   tested for the header (a blank start is thrown away); once a link has
//   begun with the header, text without one is stray wherever it arrives;
// - every complete message goes to the sink in order as soon as its
//   terminator is in; a bad message costs only itself, and text between
//   messages that carries no header is dropped up to the next header;
// - a message longer than `sizeLimit` characters with its terminator (0: no
//   limit) is dropped: once its unterminated rest passes the limit, that
//   rest and everything after it up to the next header go.
// Only the unterminated rest stays in the buffer, and it is there before any
// dispatch runs, so a dispatch may let a nested receive add to it.
void ReceivePiece(ReceiveBuffer& buffer, std::string_view piece, std::size_t sizeLimit, FrameSink& sink);
