#include "netplay/frame_codec.h"

#include <exception>

#include "rules/game_messages.h"

namespace {

constexpr std::size_t kHeaderLength = FrameHeaderText.size();
// Header, tag and the two characters after the tag.
constexpr std::size_t kShortestMessage = kHeaderLength + FrameTagLength + 2;

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

bool CheckForeignHeader(std::string_view text) {
    return !(text.size() > kHeaderLength && text.substr(0, kHeaderLength) == FrameHeaderText);
}

void ReceivePiece(std::string& buffer, std::string_view piece, std::size_t sizeLimit, FrameSink& sink) {
    if (sizeLimit != 0 && buffer.size() + piece.size() > sizeLimit) {
        buffer.clear();
        sink.TooLarge();
        return;
    }
    // A buffer of more than 12 characters has passed the header test already.
    const bool tested = buffer.size() > kHeaderLength;
    buffer.append(piece);
    if (!tested) {
        if (Blank(buffer)) {
            buffer.clear();
            return;
        }
        // The network may split the header itself: wait for the rest.
        if (buffer.size() <= kHeaderLength) return;
        if (CheckForeignHeader(buffer)) {
            const std::string start = std::move(buffer);
            buffer.clear();
            sink.Foreign(start);
            return;
        }
    }
    if (buffer.size() < FrameEnd.size() || buffer.compare(buffer.size() - FrameEnd.size(), FrameEnd.size(), FrameEnd) != 0) {
        return;
    }

    const std::string work = std::move(buffer);
    buffer.clear();
    std::string_view rest(work);
    std::string lastTag;
    for (std::size_t end = rest.find(FrameEnd); end != std::string_view::npos; end = rest.find(FrameEnd)) {
        const std::string_view message = rest.substr(0, end);
        rest.remove_prefix(end + FrameEnd.size());
        if (message.size() < kShortestMessage) {
            sink.Failed(lastTag, "Message Too Short");
            continue;
        }
        if (message.substr(0, kHeaderLength) != FrameHeaderText) {
            sink.ForeignMessage(message);
            continue;
        }
        lastTag = std::string(message.substr(kHeaderLength, FrameTagLength));
        const std::string_view payload = message.substr(kShortestMessage);
        try {
            sink.Dispatch(lastTag, payload);
        } catch (const std::exception& error) {
            sink.Failed(lastTag, error.what());
        } catch (...) {
            sink.Failed(lastTag, "Unknown Error");
        }
    }
}
