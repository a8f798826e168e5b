#pragma once
#include <deque>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tcp_control.h"

// Scriptable stand-ins for the TCP controls: a test decides what a send
// takes, when a look-up finishes and which events arrive.

// What the control does with the next piece handed to it.
struct FakeTake {
    FakeTake() = default;
    FakeTake(std::size_t count, int error, std::string description = {})
        : Count(count), Error(error), Description(std::move(description)) {}
    std::size_t Count = static_cast<std::size_t>(-1);  // characters taken; -1 all
    int Error = 0;  // 0, TcpWouldBlock or another error
    std::string Description;
};

class FakeTcpClient : public TcpClientControl {
public:
    bool Connected() const override { return IsConnected; }
    void SetConnected(bool connect) override;
    void SetLinger(bool linger) override { Calls.push_back(linger ? "linger on" : "linger off"); }
    void SetRemoteHost(const std::string& host) override;
    std::string RemoteHost() const override;
    void SetRemotePort(int port) override { Port = port; }
    std::optional<std::string> LocalAddress() const override { return Local; }
    TcpSendResult Send(const std::string& piece) override;
    std::size_t ChunkLength() const override { return Chunk; }
    void SetKeepAlive(bool on) override { KeepAlive = on; }

    // Test side.
    bool IsConnected = false;
    std::size_t Chunk = 4096;
    int Port = 0;
    bool KeepAlive = false;
    std::optional<std::string> Local = std::string("0.0.0.0");
    std::map<std::string, std::string> Resolutions;  // name -> address once looked up
    int ReadsBeforeResolved = 0;  // RemoteHost reads "0.0.0.0" this many times first
    std::deque<FakeTake> Takes;  // what each send does; empty: take everything
    std::vector<std::string> Pieces;  // every piece handed over, as handed
    std::string Received;  // what the peer got, joined
    std::vector<std::string> Calls;  // "connect", "close", "linger on", "linger off"
    // Runs after every send, e.g. to let a scripted clock move.
    std::function<void()> AfterSend;

private:
    std::string Host;
    mutable int ReadsLeft = 0;
};

class FakeTcpServer : public TcpServerControl {
public:
    bool Listening() const override { return IsListening; }
    void SetListening(bool listen) override { IsListening = listen; }
    void SetLinger(bool linger) override { Calls.push_back(linger ? "linger on" : "linger off"); }
    bool Connected(int id) const override;
    void Disconnect(int id) override;
    TcpSendResult Send(int id, const std::string& piece) override;
    std::size_t ChunkLength() const override { return Chunk; }
    std::string RemoteHost(int id) const override;
    void SetKeepAlive(bool on) override { KeepAlive = on; }

    // Waiting ids as the real server gives them: a peer that comes while
    // all 32 ids are taken, or while any peer waits, waits under one.
    static constexpr int OwnIds = 32;
    static constexpr int MostWaitingIds = 32;
    static constexpr int MostIds = OwnIds + MostWaitingIds;
    void SetWaitingIds(int count) override;
    bool MoveWaiting(int from, int to) override;
    std::vector<int> GonePeers() const override;

    // Test side: a peer arrives on `id` from `address`, raising the event.
    void Arrive(int id, const std::string& address);
    // A peer comes from `address` and takes the id the real server gives
    // it: a waiting one while any peer waits (none of 1..32 then), else the
    // first free of 1..32, else a waiting one; with none there for it the
    // program is asked (OnFull) and, when it frees none, the peer is
    // refused (OnRefused), where the real server may keep it in its queue
    // (PeerMayWait). Its id, or 0 when refused.
    int Come(const std::string& address);
    // The peer of `id` goes, raising the disconnected event.
    void Leave(int id);
    // The peer of `id` closes its end: the program learns it from
    // GonePeers, until Leave raises the event.
    void Close(int id);
    bool IsListening = false;
    bool KeepAlive = false;
    std::size_t Chunk = 4096;
    // The address of each connected id (1..MostIds); nothing for a free one.
    std::array<std::optional<std::string>, MostIds + 1> Peers;
    std::map<int, std::string> Received;  // what each peer got, joined
    std::deque<FakeTake> Takes;
    std::vector<std::string> Calls;  // "drop 3", "linger on", ...
    int WaitingIds = 0;
    std::array<bool, MostIds + 1> Gone{};  // ids whose peer closed its end
    // Each peer that came (Arrive, Come) is numbered in turn: the number of
    // the peer on each id, and what each peer got by its number, across a
    // move from a waiting id.
    std::array<std::optional<int>, MostIds + 1> PeerNumbers;
    std::vector<std::string> ReceivedBy;
    // The program dropped the peer of `id` (before it is gone); it moved
    // the waiting peer `from` to `to`.
    std::function<void(int)> OnDrop;
    std::function<void(int, int)> OnMove;

private:
    int FreeId() const;
    void Number(int id);
    // The peer of `id` is gone from the server.
    void Forget(int id);
};
