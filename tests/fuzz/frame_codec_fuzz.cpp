// Feeds the receive steps of a link with arbitrary pieces and hands every
// dispatched message to the catalogue's readers.
//
// Input: byte 0 picks the link's size limit; then pieces, each a length
// byte followed by that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "netplay/frame_codec.h"
#include "rules/game_messages.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

class FuzzSink : public FrameSink {
public:
    FuzzSink(ReceiveBuffer& buffer, std::size_t limit) : Buffer(buffer), Limit(limit) {}
    void TooLarge() override { Check(Limit != 0); }
    // Only a link that has not yet begun with the header meets a foreign start.
    void Foreign(std::string_view start) override {
        Check(CheckForeignHeader(start) && Buffer.empty() && !Buffer.HeaderSeen);
    }
    void ForeignMessage(std::string_view message) override {
        Check(!message.empty() && message.substr(0, 12) != FrameHeaderText);
    }
    void Dispatch(std::string_view tag, std::string_view payload) override {
        Check(tag.size() == FrameTagLength);
        Check(payload.find(FrameEnd) == std::string_view::npos);
        // No message passes the link's limit.
        Check(Limit == 0 || payload.size() + 26 <= Limit);
        (void)SplitFields(payload);
        (void)ReadTurnStart(payload);
        (void)ReadMoveNotice(tag, payload);
        (void)ReadAttackNotice(payload);
        (void)ReadSurrenderNotice(payload);
        (void)ReadWinnerNotice(payload);
        (void)ReadThinkingNotice(payload);
        (void)ReadGeneralChoice(payload);
        (void)ReadRelayedGeneralChoice(payload);
        if (!payload.empty() && payload[0] == 't') throw std::runtime_error("refused");
        // A dispatch that lets another piece in, as a wait inside a handler does.
        if (tag[0] == 'N' && Depth < 3 && !payload.empty()) {
            ++Depth;
            ReceivePiece(Buffer, payload, Limit, *this);
            --Depth;
        }
    }
    void Failed(std::string_view tag, std::string_view description) override {
        Check(tag.empty() || tag.size() == FrameTagLength);
        Check(!description.empty());
    }

private:
    ReceiveBuffer& Buffer;
    std::size_t Limit;
    int Depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr std::size_t kLimits[] = {16000, 1024 * 1024, 0, 40, 64};
    const std::size_t limit = kLimits[data[0] % 5];
    ReceiveBuffer buffer;
    FuzzSink sink(buffer, limit);
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        ++at;
        const std::string_view piece(reinterpret_cast<const char*>(data + at), length);
        at += length;
        ReceivePiece(buffer, piece, limit, sink);
        if (limit != 0) Check(buffer.Text.size() <= limit);
        // A resync keeps no more than where a header may begin.
        Check(!buffer.Resyncing || buffer.Text.size() < 12);
    }
    return 0;
}
