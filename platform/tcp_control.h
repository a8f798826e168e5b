#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The id a connection that comes takes, of the ids 1..`ownIds` and the
// `waitingIds` after them; `taken(id)` tells whether one is held. One that
// comes while any connection waits under a waiting id waits too, behind
// them, and takes no id of its own, also with every waiting id taken: an
// id of its own that is free is for those who waited before it. 0: none
// for it now.
template <typename Taken>
int IdForComer(int ownIds, int waitingIds, Taken taken) {
    int waitingFree = 0;
    bool someWait = false;
    for (int id = ownIds + 1; id <= ownIds + waitingIds; ++id) {
        if (taken(id)) {
            someWait = true;
        } else if (waitingFree == 0) {
            waitingFree = id;
        }
    }
    if (someWait) return waitingFree;
    for (int id = 1; id <= ownIds; ++id)
        if (!taken(id)) return id;
    return waitingFree;
}

// The TCP client with one connection and the TCP server with numbered
// connections that every link of internet play talks through. Texts are
// the bytes on the wire (one byte a character). Every event arrives on the
// window thread, between other work, whenever code lets events run.

// A send that would block: the control took `Taken` characters of the piece.
inline constexpr int TcpWouldBlock = 25036;
// Any other refusal: the link is not connected.
inline constexpr int TcpNotConnected = 25057;

struct TcpSendResult {
    int Error = 0;  // 0: the whole piece was taken
    std::size_t Taken = 0;  // characters of the piece taken
    std::string Description;  // the error in words, empty on success
};

class TcpClientControl {
public:
    virtual ~TcpClientControl() = default;

    // Connected flag: true while connected. Setting it true starts connecting
    // to the remote host and port; the outcome comes as OnConnected. Setting
    // it false closes the connection (at once when linger is off).
    virtual bool Connected() const = 0;
    virtual void SetConnected(bool connect) = 0;
    // With linger on a close first hands over what is still unsent.
    virtual void SetLinger(bool linger) = 0;
    // A host name starts a look-up; RemoteHost reads "0.0.0.0" until it ends.
    virtual void SetRemoteHost(const std::string& host) = 0;
    virtual std::string RemoteHost() const = 0;
    virtual void SetRemotePort(int port) = 0;
    // "0.0.0.0" while not connected, the link's own address while connected;
    // nothing when this machine has no network at all.
    virtual std::optional<std::string> LocalAddress() const = 0;
    virtual TcpSendResult Send(const std::string& piece) = 0;
    virtual std::size_t ChunkLength() const = 0;
    virtual void SetKeepAlive(bool on) = 0;
    // The link's own port while connected, else 0.
    virtual int LocalPort() const { return 0; }

    // Events: (status, description) with "OK" on success; (text); (status, description).
    std::function<void(int, const std::string&)> OnConnected;
    std::function<void(const std::string&)> OnDataIn;
    std::function<void(int, const std::string&)> OnDisconnected;
};

class TcpServerControl {
public:
    virtual ~TcpServerControl() = default;

    virtual bool Listening() const = 0;
    // Stopping to listen also closes every connection still waiting for an
    // id of its own.
    virtual void SetListening(bool listen) = 0;
    virtual void SetLinger(bool linger) = 0;
    // Connection ids run 1..32. With waiting ids set, a connection that
    // comes while all 32 are taken waits under an id from 33 to 32 +
    // `count` instead of being closed, for the program to move it to one of
    // its own (MoveWaiting); every event and operation takes that id
    // meanwhile. While any connection waits so, one that comes waits too,
    // never under an id of its own: one that frees is for those that
    // waited before it, as the program moves them (IdForComer). Without (0,
    // the default), a connection that finds all 32 taken is closed at once;
    // fewer ids close those waiting under the ids no longer given.
    virtual void SetWaitingIds(int /*count*/) {}
    virtual bool Connected(int id) const = 0;
    // Drops connection `id` (after handing over what is unsent when linger
    // is on); its disconnected event follows.
    virtual void Disconnect(int id) = 0;
    virtual TcpSendResult Send(int id, const std::string& piece) = 0;
    virtual std::size_t ChunkLength() const = 0;
    // The peer's dotted address, empty for an id not in use.
    virtual std::string RemoteHost(int id) const = 0;
    // The peer's port of connection `id`, 0 for an id not in use.
    virtual int RemotePort(int /*id*/) const { return 0; }
    virtual void SetKeepAlive(bool on) = 0;
    // With keep-alive on: a peer that answers nothing, not even the
    // network's probes, for about this many seconds is gone, and its
    // disconnected event follows (0: the system's own times, hours).
    virtual void SetKeepAliveSeconds(int /*seconds*/) {}
    // Characters taken for connection `id` that have not gone out to the
    // network yet (the peer reads slowly, or not at all).
    virtual std::size_t Unsent(int /*id*/) const { return 0; }
    // Characters taken for connection `id` that its peer has not received
    // yet: those unsent and those on their way, not acknowledged.
    virtual std::size_t Undelivered(int id) const { return Unsent(id); }
    // Moves the waiting connection `from` to the free id `to` (1..32); from
    // then on its events and operations take `to`, also for what it sent
    // before. False when `from` is not waiting or `to` is taken.
    virtual bool MoveWaiting(int /*from*/, int /*to*/) { return false; }
    // The connections whose peer has already gone (closed or reset its
    // end), whether or not their disconnected events have come yet, in the
    // order of their ids. The system tells which: asking costs the same
    // however many connections there are.
    virtual std::vector<int> GonePeers() const { return {}; }

    std::function<void(int, int, const std::string&)> OnConnected;  // id, status, description
    std::function<void(int, const std::string&)> OnDataIn;  // id, text
    std::function<void(int, int, const std::string&)> OnDisconnected;  // id, status, description
    // Some of what was taken for connection `id` has gone out to the network.
    std::function<void(int)> OnSent;  // id
    // A peer came while no id was there for it (every one taken, or every
    // waiting one while others wait): the program may free one for it now
    // (a Disconnect of its own choice), and the peer takes it.
    std::function<void()> OnFull;
    // None was freed: while this says so, the peer waits in the server's
    // queue, the first there taking the next id that frees (the program
    // asked again, then and a moment later), and nobody behind it is
    // taken before it. Without a handler, or false, it is refused.
    std::function<bool()> PeerMayWait;
    // A peer came while every id was taken, and none was freed for it: it
    // was closed at once. Without a handler the refusal is logged.
    std::function<void(const std::string&)> OnRefused;  // the peer's address
};

// The close every link uses: linger off, connected false, linger on.
inline void ResetClientLink(TcpClientControl& client) {
    client.SetLinger(false);
    client.SetConnected(false);
    client.SetLinger(true);
}
