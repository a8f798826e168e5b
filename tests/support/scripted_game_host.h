#pragma once
// A game host on 127.0.0.1 for tests: listens on a drawn port (free_port.h)
// and speaks the host's side of the logon and the game link by script:
//   "XJ4LOGON"  "XJ4_CNCT" with the next of LogonReplies (else the welcome
//               "Welcome, <name>."); accepted: the welcome chat text and two
//               "XJ4_CONF"; refused: one "XJ4_CONF";
//   "XJ4_RES2"  Game := GameAfterSave when one is set; "XJ4_CONF";
//   "XJ4_REST"  "XJ4_REST" with Game, then "XJ4_CONF";
//   "XJ4_IDEA"  the choice kept in ChosenGeneral; "XJ4_CONF";
//   "XJ4_PSTA"  "XJ4_PSTA" with PlayerIndex (else the general chosen, empty
//               for an observer), then "XJ4_CONF";
//   any other   "XJ4_CONF".
// Unconfirmed tags get no answer at all; Unanswered tags get only their
// confirmation; with CloseAtOnce every connection is closed as soon as it is
// taken, before a word. Every frame received is kept. Header only; needs Qt
// Network and a running QApplication.
//
//   ScriptedGameHost host;
//   host.Game = bytes of a saved game;
//   GamePort = host.Port(); HostAddress = "127.0.0.1";
//   ... connect and log on ...
//   host.FramesTagged("XJ4LOGON").size() == 1
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/free_port.h"

class ScriptedGameHost : public QObject {
public:
    struct ReceivedFrame {
        int Connection = 0;  // 1, 2, ... in order of arrival
        std::string Tag;
        std::string Payload;  // between the tag's "~!" and "~@~@"
        // The payload's fields (the texts before each "~!").
        std::vector<std::string> Fields() const {
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (std::size_t end; (end = Payload.find("~!", start)) != std::string::npos; start = end + 2)
                fields.push_back(Payload.substr(start, end - start));
            return fields;
        }
    };

    static constexpr char Header[] = "XZARVAN50.0:";
    static constexpr char BusyReply[] = "Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";

    ScriptedGameHost() {
        QObject::connect(&Listener, &QTcpServer::newConnection, this, [this] { Accept(); });
        Listen();
    }
    ~ScriptedGameHost() override { DropAll(); }

    static std::string Frame(std::string_view tag, std::string_view payload) {
        std::string text(Header);
        text.append(tag).append("~!").append(payload).append("~@~@");
        return text;
    }

    int Port() const { return Place.Port(); }

    // The script.
    std::deque<std::string> LogonReplies;
    // The second confirmation of an accepted logon is held back and sent on
    // its own just before the next request is handled.
    bool SplitLogonConfirmations = false;
    std::set<std::string> Unconfirmed;
    std::set<std::string> Unanswered;
    bool CloseAtOnce = false;
    std::string Game;
    std::string GameAfterSave;
    bool PlayerIndexSet = false;
    std::string PlayerIndex;
    // Runs first for every frame; returning true means it answered (or chose
    // silence) itself.
    std::function<bool(const ReceivedFrame&, QTcpSocket&)> Script;

    // What happened.
    std::vector<ReceivedFrame> Frames;
    std::string ChosenGeneral;

    std::vector<ReceivedFrame> FramesTagged(std::string_view tag) const {
        std::vector<ReceivedFrame> found;
        for (const ReceivedFrame& frame : Frames)
            if (frame.Tag == tag) found.push_back(frame);
        return found;
    }
    std::vector<std::string> Tags() const {
        std::vector<std::string> tags;
        for (const ReceivedFrame& frame : Frames) tags.push_back(frame.Tag);
        return tags;
    }

    // Stops listening (connecting is refused from now on); Listen again on
    // the same port.
    void Refuse() { Place.Refuse(Listener); }
    bool Listen() { return Place.Listen(Listener); }
    // A frame sent unasked to every open connection, as the host relays a
    // notice.
    void SendToAll(std::string_view tag, std::string_view payload) {
        for (auto& socket : Sockets)
            if (socket && socket->state() == QAbstractSocket::ConnectedState) Send(*socket, Frame(tag, payload));
    }
    void DropAll() {
        for (auto& socket : Sockets)
            if (socket) socket->abort();
    }
    int OpenConnections() const {
        int open = 0;
        for (const auto& socket : Sockets)
            if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
        return open;
    }

    static void Send(QTcpSocket& socket, const std::string& bytes) {
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.flush();
    }

private:
    static constexpr std::string_view End = "~@~@";
    static constexpr std::size_t TagLength = 8;

    void Accept() {
        while (QTcpSocket* socket = Listener.nextPendingConnection()) {
            socket->setParent(this);
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Sockets.emplace_back(socket);
            Buffers.emplace_back();
            if (CloseAtOnce) {
                socket->disconnectFromHost();
                continue;
            }
            const int connection = static_cast<int>(Sockets.size());
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] {
                const QByteArray bytes = socket->readAll();
                Take(*socket, connection, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            });
        }
    }

    void Take(QTcpSocket& socket, int connection, const std::string& piece) {
        std::string& buffer = Buffers[static_cast<std::size_t>(connection - 1)];
        buffer += piece;
        std::size_t end;
        while ((end = buffer.find(End)) != std::string::npos) {
            const std::string raw = buffer.substr(0, end + End.size());
            buffer.erase(0, end + End.size());
            ReceivedFrame frame;
            frame.Connection = connection;
            const std::string_view header(Header);
            if (raw.size() >= header.size() + TagLength + 2 + End.size() && raw.starts_with(header)) {
                frame.Tag = raw.substr(header.size(), TagLength);
                const std::size_t start = header.size() + TagLength + 2;
                frame.Payload = raw.substr(start, raw.size() - End.size() - start);
            }
            Frames.push_back(frame);
            Handle(socket, frame);
        }
    }

    void Handle(QTcpSocket& socket, const ReceivedFrame& frame) {
        if (!HeldConfirmation.empty()) {
            Send(socket, HeldConfirmation);
            HeldConfirmation.clear();
        }
        if (Script && Script(frame, socket)) return;
        const std::string& tag = frame.Tag;
        if (Unconfirmed.count(tag)) return;
        const bool answered = Unanswered.count(tag) == 0;
        const std::string confirm = Frame("XJ4_CONF", "");
        std::string reply;
        if (tag == "XJ4LOGON") {
            const std::vector<std::string> fields = frame.Fields();
            std::string text = "Welcome, " + (fields.empty() ? std::string() : fields[0]) + ".";
            if (!LogonReplies.empty()) {
                text = LogonReplies.front();
                LogonReplies.pop_front();
            }
            if (answered) reply += Frame("XJ4_CNCT", text);
            if (text.find("Sorry") == std::string::npos) {
                reply += Frame("XJ4_TEXT", "Zarvania V Version 5.0\r\n\r\n");
                reply += confirm;
                Send(socket, reply);
                if (SplitLogonConfirmations) {
                    HeldConfirmation = confirm;
                } else {
                    Send(socket, confirm);
                }
                return;
            }
        } else if (tag == "XJ4_RES2") {
            if (!GameAfterSave.empty()) Game = GameAfterSave;
        } else if (tag == "XJ4_REST") {
            if (answered) reply += Frame("XJ4_REST", Game);
        } else if (tag == "XJ4_IDEA") {
            const std::vector<std::string> fields = frame.Fields();
            ChosenGeneral = fields.empty() ? std::string() : fields[0];
        } else if (tag == "XJ4_PSTA") {
            const std::string index = PlayerIndexSet ? PlayerIndex : (ChosenGeneral == "9" ? std::string() : ChosenGeneral);
            if (answered) reply += Frame("XJ4_PSTA", index);
        }
        reply += confirm;
        Send(socket, reply);
    }

    QTcpServer Listener;
    RefusablePort Place;
    std::vector<QPointer<QTcpSocket>> Sockets;
    std::vector<std::string> Buffers;
    std::string HeldConfirmation;
};
