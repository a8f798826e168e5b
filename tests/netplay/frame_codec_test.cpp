#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "netplay/frame_codec.h"
#include "rules/game_messages.h"

namespace {

class RecordingSink : public FrameSink {
public:
    void TooLarge() override { Events.push_back("too large"); }
    void Foreign(std::string_view start) override { Events.push_back("foreign " + std::string(start)); }
    void ForeignMessage(std::string_view message) override { Events.push_back("foreign message " + std::string(message)); }
    void Dispatch(std::string_view tag, std::string_view payload) override {
        if (OnDispatch) OnDispatch(tag, payload);
        if (payload == "throw") throw std::runtime_error("Bad Field");
        Events.push_back(std::string(tag) + "|" + std::string(payload));
    }
    void Failed(std::string_view tag, std::string_view why) override {
        Events.push_back("failed " + std::string(tag) + " " + std::string(why));
    }
    std::vector<std::string> Events;
    std::function<void(std::string_view, std::string_view)> OnDispatch;
};

const std::string A = FrameMessage("XJ4_TEXT", "hello");
const std::string B = SurrenderNotice(3, 9);

TEST(FrameCodec, CheckForeignHeaderNeedsMoreThanTheHeader) {
    EXPECT_TRUE(CheckForeignHeader("XZARVAN50.0:"));
    EXPECT_FALSE(CheckForeignHeader("XZARVAN50.0:X"));
    EXPECT_TRUE(CheckForeignHeader("xzarvan50.0:X"));
    EXPECT_TRUE(CheckForeignHeader("XZARVAN40.0:XJ4_TEXT"));
    EXPECT_TRUE(CheckForeignHeader(""));
}

TEST(FrameCodec, AMessageSplitAnywhereIsDispatchedOnce) {
    for (std::size_t cut = 1; cut < A.size(); ++cut) {
        std::string buffer;
        RecordingSink sink;
        ReceivePiece(buffer, A.substr(0, cut), 16000, sink);
        EXPECT_TRUE(sink.Events.empty()) << cut;
        ReceivePiece(buffer, A.substr(cut), 16000, sink);
        EXPECT_EQ(sink.Events, std::vector<std::string>{"XJ4_TEXT|hello"}) << cut;
        EXPECT_TRUE(buffer.empty());
    }
    std::string buffer;
    RecordingSink sink;
    for (const char c : A + B) ReceivePiece(buffer, std::string(1, c), 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_TEXT|hello", "XJ4_SURR|3~!9~!"}));
}

TEST(FrameCodec, BatchesAreHandledInOrderAndWaitForTheirLastMessage) {
    std::string buffer;
    RecordingSink sink;
    ReceivePiece(buffer, A + B.substr(0, 20), 16000, sink);  // one and a half
    EXPECT_TRUE(sink.Events.empty());
    ReceivePiece(buffer, B.substr(20) + A, 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_TEXT|hello", "XJ4_SURR|3~!9~!", "XJ4_TEXT|hello"}));
}

TEST(FrameCodec, SizeLimitKeepsExactlyTheLimit) {
    const std::string start = FrameHeaderText.data() + std::string("XJ4_TEXT~!");
    for (const std::size_t limit : {std::size_t{16000}, std::size_t{1024 * 1024}}) {
        std::string buffer;
        RecordingSink sink;
        ReceivePiece(buffer, start + std::string(limit - start.size() - 1, 'x'), limit, sink);
        ReceivePiece(buffer, "y", limit, sink);
        EXPECT_EQ(buffer.size(), limit);
        EXPECT_TRUE(sink.Events.empty());
        ReceivePiece(buffer, "z", limit, sink);
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(sink.Events, std::vector<std::string>{"too large"});
    }
    // No limit at all.
    std::string buffer;
    RecordingSink sink;
    ReceivePiece(buffer, start + std::string(20000, 'x'), 0, sink);
    EXPECT_TRUE(sink.Events.empty());
}

TEST(FrameCodec, ForeignStartsAndBlankStarts) {
    std::string buffer;
    RecordingSink sink;
    ReceivePiece(buffer, "XZARVAN40.0:XJ4LOGON~!", 16000, sink);
    EXPECT_EQ(sink.Events, std::vector<std::string>{"foreign XZARVAN40.0:XJ4LOGON~!"});
    EXPECT_TRUE(buffer.empty());

    // A start of 12 characters or fewer waits for the test until there are more.
    sink.Events.clear();
    ReceivePiece(buffer, "GET / ", 16000, sink);
    EXPECT_TRUE(sink.Events.empty());
    ReceivePiece(buffer, "HTTP/1.1\r\n", 16000, sink);
    EXPECT_EQ(sink.Events, std::vector<std::string>{"foreign GET / HTTP/1.1\r\n"});

    // Only a blank start is thrown away.
    sink.Events.clear();
    ReceivePiece(buffer, "     ", 16000, sink);
    EXPECT_TRUE(buffer.empty());
    ReceivePiece(buffer, A, 16000, sink);
    EXPECT_EQ(sink.Events, std::vector<std::string>{"XJ4_TEXT|hello"});
}

TEST(FrameCodec, ABadMessageCostsOnlyItself) {
    std::string buffer;
    RecordingSink sink;
    const std::string thrower = FrameMessage("XJ4_ATAC", "throw");
    ReceivePiece(buffer, A + "XZARVAN50.0:XJ4~@~@" + thrower + "XZARVAN49.0:XJ4_TEXT~!old~@~@" + B, 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_TEXT|hello", "failed XJ4_TEXT Message Too Short",
                                                     "failed XJ4_ATAC Bad Field",
                                                     "foreign message XZARVAN49.0:XJ4_TEXT~!old", "XJ4_SURR|3~!9~!"}));
}

TEST(FrameCodec, ATerminatorInsideATextSplitsTheMessage) {
    std::string buffer;
    RecordingSink sink;
    ReceivePiece(buffer, FrameMessage("XJ4_TEXT", "one ~@~@ two"), 16000, sink);
    ASSERT_EQ(sink.Events.size(), 2u);
    EXPECT_EQ(sink.Events[0], "XJ4_TEXT|one ");
    EXPECT_EQ(sink.Events[1].rfind("failed XJ4_TEXT", 0), 0u);
}

TEST(FrameCodec, ANestedReceiveDuringADispatchStartsFromAnEmptyBuffer) {
    std::string buffer;
    RecordingSink sink;
    bool nested = false;
    sink.OnDispatch = [&](std::string_view tag, std::string_view) {
        if (tag == "XJ4_TEXT" && !nested) {
            nested = true;
            EXPECT_TRUE(buffer.empty());
            ReceivePiece(buffer, Confirmation(), 16000, sink);
        }
    };
    ReceivePiece(buffer, A + B, 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_CONF|", "XJ4_TEXT|hello", "XJ4_SURR|3~!9~!"}));
}

}  // namespace
