#pragma once
// A club server on 127.0.0.1 for tests: listens on a drawn port (free_port.h),
// keeps every frame it receives, and answers by script, stays silent, or
// refuses connections. Connections stay open until the peer or
// the test drops them, so a chat client can hold one and receive several
// messages. Header only; needs Qt Network and a running QApplication.
//
//   LoopbackClubServer server;
//   ClubPort = server.Port();  ClubAddress = "127.0.0.1";
//   server.Answer("XJ4_SADD", LoopbackClubServer::Frame("XJ4_SADD", "IP Is -127.0.0.1-"));
//   ... run the request ...
//   server.WaitForFrames(1);  server.Frames[0].Tag == "XJ4_SADD"
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/free_port.h"

class LoopbackClubServer : public QObject {
public:
    // One message as received: "XZARVAN50.0:", the tag, "~!", the payload,
    // "~@~@". Text not framed that way is kept whole in Raw with an empty Tag.
    struct ReceivedFrame {
        int Connection = 0;  // 1, 2, ... in order of arrival
        std::string Tag;
        std::string Payload;  // between the tag's "~!" and "~@~@"
        std::string Raw;      // the whole message as it came
    };

    LoopbackClubServer() {
        Listener.setMaxPendingConnections(64);
        QObject::connect(&Listener, &QTcpServer::newConnection, this, [this] { Accept(); });
        Listen();
    }
    ~LoopbackClubServer() override { DropAll(); }

    static constexpr char Header[] = "XZARVAN50.0:";

    // A whole message as the club server sends it.
    static std::string Frame(std::string_view tag, std::string_view payload) {
        std::string text(Header);
        text.append(tag).append("~!").append(payload).append("~@~@");
        return text;
    }

    int Port() const { return Place.Port(); }
    bool IsListening() const { return Listener.isListening(); }

    // Queues `reply` (raw bytes, usually a Frame) for the next frame tagged
    // `tag`; each queued reply answers one frame, in order.
    void Answer(const std::string& tag, const std::string& reply) { Replies[tag].push_back(reply); }
    // Answers every frame tagged `tag` with `reply`, for as long as it lives.
    void AnswerAlways(const std::string& tag, const std::string& reply) { Standing[tag] = reply; }
    // Drops every scripted reply: frames are recorded and never answered.
    void StaySilent() {
        Replies.clear();
        Standing.clear();
        Script = nullptr;
    }
    // When set, decides the replies to each frame (raw bytes, sent in
    // order) before the queued and standing replies are looked at; an empty
    // list falls through to them.
    std::function<std::vector<std::string>(const ReceivedFrame&)> Script;

    // Stops listening: connecting to Port() is refused from now on. Open
    // connections stay.
    void Refuse() { Place.Refuse(Listener); }
    // Listens again on the same port.
    bool Listen() { return Place.Listen(Listener); }

    // Sends raw bytes on every open connection (chat lines, notices).
    void SendToAll(const std::string& bytes) {
        for (auto& socket : Sockets) {
            if (socket) Send(*socket, bytes);
        }
    }
    // Sends raw bytes on connection `connection` (1-based); false when it
    // is closed.
    bool SendTo(int connection, const std::string& bytes) {
        if (connection < 1 || connection > static_cast<int>(Sockets.size())) return false;
        QPointer<QTcpSocket>& socket = Sockets[static_cast<std::size_t>(connection - 1)];
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
        Send(*socket, bytes);
        return true;
    }
    // Closes every open connection from the server's side.
    void DropAll() {
        for (auto& socket : Sockets) {
            if (socket) socket->abort();
        }
    }

    // Connections accepted so far, and those still open.
    int Accepted() const { return static_cast<int>(Sockets.size()); }
    int OpenConnections() const {
        int open = 0;
        for (const auto& socket : Sockets) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
        }
        return open;
    }

    // Every frame received, in order of arrival over all connections.
    std::vector<ReceivedFrame> Frames;
    // Everything each connection sent, joined (index 0: connection 1).
    std::vector<std::string> ReceivedBytes;

    // Lets events run until `count` frames have come or `ms` have passed.
    bool WaitForFrames(std::size_t count, int ms = 5000) {
        return QTest::qWaitFor([&] { return Frames.size() >= count; }, ms);
    }
    bool WaitForConnections(int count, int ms = 5000) {
        return QTest::qWaitFor([&] { return Accepted() >= count; }, ms);
    }
    // The frames tagged `tag`.
    std::vector<ReceivedFrame> FramesTagged(std::string_view tag) const {
        std::vector<ReceivedFrame> found;
        for (const ReceivedFrame& frame : Frames) {
            if (frame.Tag == tag) found.push_back(frame);
        }
        return found;
    }

private:
    static constexpr std::string_view End = "~@~@";
    static constexpr std::size_t TagLength = 8;

    void Accept() {
        while (QTcpSocket* socket = Listener.nextPendingConnection()) {
            socket->setParent(this);
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Sockets.emplace_back(socket);
            ReceivedBytes.emplace_back();
            Buffers.emplace_back();
            const int connection = static_cast<int>(Sockets.size());
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] {
                const QByteArray bytes = socket->readAll();
                const std::string piece(bytes.constData(), static_cast<std::size_t>(bytes.size()));
                ReceivedBytes[static_cast<std::size_t>(connection - 1)] += piece;
                Take(*socket, connection, piece);
            });
        }
    }

    void Take(QTcpSocket& socket, int connection, const std::string& piece) {
        std::string& buffer = Buffers[static_cast<std::size_t>(connection - 1)];
        buffer += piece;
        std::size_t end;
        while ((end = buffer.find(End)) != std::string::npos) {
            ReceivedFrame frame;
            frame.Connection = connection;
            frame.Raw = buffer.substr(0, end + End.size());
            buffer.erase(0, end + End.size());
            const std::string_view header(Header);
            if (frame.Raw.size() >= header.size() + TagLength + 2 + End.size() &&
                frame.Raw.compare(0, header.size(), header) == 0 &&
                frame.Raw.compare(header.size() + TagLength, 2, "~!") == 0) {
                frame.Tag = frame.Raw.substr(header.size(), TagLength);
                const std::size_t start = header.size() + TagLength + 2;
                frame.Payload = frame.Raw.substr(start, frame.Raw.size() - End.size() - start);
            }
            Frames.push_back(frame);
            for (const std::string& reply : RepliesTo(frame)) Send(socket, reply);
        }
    }

    std::vector<std::string> RepliesTo(const ReceivedFrame& frame) {
        if (Script) {
            std::vector<std::string> scripted = Script(frame);
            if (!scripted.empty()) return scripted;
        }
        if (auto queued = Replies.find(frame.Tag);
            queued != Replies.end() && !queued->second.empty()) {
            std::string reply = queued->second.front();
            queued->second.pop_front();
            return {reply};
        }
        if (auto standing = Standing.find(frame.Tag); standing != Standing.end())
            return {standing->second};
        return {};
    }

    static void Send(QTcpSocket& socket, const std::string& bytes) {
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.flush();
    }

    QTcpServer Listener;
    RefusablePort Place;
    std::vector<QPointer<QTcpSocket>> Sockets;
    std::vector<std::string> Buffers;
    std::map<std::string, std::deque<std::string>> Replies;
    std::map<std::string, std::string> Standing;
};
