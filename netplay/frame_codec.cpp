#include "netplay/frame_codec.h"

#include <algorithm>
#include <exception>

#include "rules/game_messages.h"

namespace {

constexpr std::size_t kHeaderLength = FrameHeaderText.size();
// Header, tag and the two characters after the tag.
constexpr std::size_t kShortestMessage = kHeaderLength + FrameTagLength + 2;

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The header, the start of it, or a text that starts with it.
bool StartsLikeAHeader(std::string_view text) {
    const std::size_t n = std::min(text.size(), kHeaderLength);
    return text.substr(0, n) == FrameHeaderText.substr(0, n);
}

// How many of the text's last characters may be the start of a header.
std::size_t HeaderStartAtEnd(std::string_view text) {
    for (std::size_t n = std::min(text.size(), kHeaderLength - 1); n > 0; --n) {
        if (text.substr(text.size() - n) == FrameHeaderText.substr(0, n)) return n;
    }
    return 0;
}

// Drops the buffer's text up to the next header; true once a header starts
// it. Without one only a header's start at the end stays.
bool SkipToHeader(ReceiveBuffer& buffer) {
    std::string& text = buffer.Text;
    const std::size_t at = text.find(FrameHeaderText);
    if (at == std::string::npos) {
        buffer.Resyncing = true;
        text.erase(0, text.size() - HeaderStartAtEnd(text));
        return false;
    }
    text.erase(0, at);
    buffer.Resyncing = false;
    return true;
}

// The unterminated rest after the complete messages: stray text before a
// header goes, and a rest already past the limit goes with everything after
// it up to the next header. A rest that follows a message is not tested
// like a first piece: it only has to reach the next header.
void CheckRest(ReceiveBuffer& buffer, std::size_t sizeLimit, FrameSink& sink) {
    std::string& text = buffer.Text;
    while (!text.empty()) {
        if (!StartsLikeAHeader(text)) {
            const std::size_t at = text.find(FrameHeaderText);
            const std::string_view stray = std::string_view(text).substr(0, at);
            if (!Blank(stray)) sink.ForeignMessage(stray);
            if (!SkipToHeader(buffer)) return;
            continue;
        }
        if (text.size() < kHeaderLength) {
            // The rest of the header comes with the next piece.
            buffer.Resyncing = true;
            return;
        }
        if (sizeLimit == 0 || text.size() <= sizeLimit) return;
        sink.TooLarge();
        // Its own header goes too, so the search finds the next one.
        text.erase(0, kHeaderLength);
        if (!SkipToHeader(buffer)) return;
    }
}

// One message as cut at its terminator: stray text before its header goes,
// and a message past the limit goes up to the next header inside it.
void DispatchOne(std::string_view message, std::string& lastTag, std::size_t sizeLimit, FrameSink& sink) {
    for (;;) {
        if (message.size() >= kShortestMessage && message.substr(0, kHeaderLength) != FrameHeaderText) {
            const std::size_t at = message.find(FrameHeaderText);
            const std::string_view stray = message.substr(0, at);
            if (!Blank(stray)) sink.ForeignMessage(stray);
            if (at == std::string_view::npos) return;
            message.remove_prefix(at);
        }
        if (sizeLimit != 0 && message.size() + FrameEnd.size() > sizeLimit) {
            sink.TooLarge();
            const std::size_t next = message.find(FrameHeaderText, kHeaderLength);
            if (next == std::string_view::npos) return;
            message.remove_prefix(next);
            continue;
        }
        if (message.size() < kShortestMessage) {
            sink.Failed(lastTag, MessageTooShort);
            return;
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
        return;
    }
}

void DispatchAll(std::string_view rest, std::size_t sizeLimit, FrameSink& sink) {
    std::string lastTag;
    for (std::size_t end = rest.find(FrameEnd); end != std::string_view::npos; end = rest.find(FrameEnd)) {
        const std::string_view message = rest.substr(0, end);
        rest.remove_prefix(end + FrameEnd.size());
        DispatchOne(message, lastTag, sizeLimit, sink);
    }
}

}  // namespace

bool CheckForeignHeader(std::string_view text) {
    return !(text.size() > kHeaderLength && text.substr(0, kHeaderLength) == FrameHeaderText);
}

void ReceivePiece(ReceiveBuffer& buffer, std::string_view piece, std::size_t sizeLimit, FrameSink& sink) {
    std::string& text = buffer.Text;
    // Where a terminator may newly stand: the rest held none.
    std::size_t searchFrom = 0;
    if (buffer.Resyncing) {
        text.append(piece);
        if (!SkipToHeader(buffer)) return;
    } else {
        // Only a link's first characters are tested for the header: later
        // text without one is stray, and the rest steps skip it.
        const bool tested = buffer.HeaderSeen || text.size() > kHeaderLength;
        searchFrom = text.size() < FrameEnd.size() ? 0 : text.size() - (FrameEnd.size() - 1);
        text.append(piece);
        if (!tested) {
            if (Blank(text)) {
                text.clear();
                return;
            }
            // The network may split the header itself: wait for the rest.
            if (text.size() <= kHeaderLength) return;
            if (CheckForeignHeader(text)) {
                const std::string start = std::move(text);
                text.clear();
                sink.Foreign(start);
                return;
            }
            buffer.HeaderSeen = true;
        }
    }

    // Every complete message leaves the buffer at once; only the rest waits.
    std::string work;
    if (text.find(FrameEnd, searchFrom) != std::string::npos) {
        const std::size_t cut = text.rfind(FrameEnd) + FrameEnd.size();
        work.assign(text, 0, cut);
        text.erase(0, cut);
    }
    CheckRest(buffer, sizeLimit, sink);
    if (!work.empty()) DispatchAll(work, sizeLimit, sink);
}
