#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Splitting of the received text of a link into messages: standard library
// only, so it builds and fuzzes on its own.

// True unless the text is longer than the 12-character header and starts
// with it exactly.
bool CheckForeignHeader(std::string_view text);

// What a link does with what the receive steps find.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // The buffer and the piece together passed the link's size limit; both
    // are gone.
    virtual void TooLarge() = 0;
    // The start of a message does not carry the header; `start` (the piece
    // with what was buffered before it) is gone.
    virtual void Foreign(std::string_view start) = 0;
    // A later message of the same text carries another header; it alone is
    // dropped.
    virtual void ForeignMessage(std::string_view message) = 0;
    // One message. May throw: that message is then reported to Failed.
    virtual void Dispatch(std::string_view tag, std::string_view payload) = 0;
    // A message too short for header, tag and "~!", or a failed dispatch.
    // `tag` is the message's, or the one before it when none could be read.
    virtual void Failed(std::string_view tag, std::string_view description) = 0;
};

// Runs the receive steps for one received piece on a link's buffer:
// - a buffer that would pass `sizeLimit` characters (0: no limit) is emptied
//   and the piece dropped;
// - the first characters of a message are kept until there are more than 12,
//   then tested for the header (a blank start is thrown away);
// - once the buffer ends with "~@~@" it is taken whole and every message in
//   it goes to the sink in order; a bad message costs only itself.
// The buffer is empty before any dispatch runs, so a dispatch may let a
// nested receive run on the same buffer.
void ReceivePiece(std::string& buffer, std::string_view piece, std::size_t sizeLimit, FrameSink& sink);
