/*
 * Scripted TCP client and server controls for tests. Each send consumes the next FakeTake, which
 * decides how many characters the peer receives and which error comes back. The server keeps each
 * peer in arrays indexed directly by id (Peers, Gone, PeerNumbers) and fires its callbacks on
 * arrival, leave, drop and move. It numbers each arriving peer, so ReceivedBy gathers what that
 * peer got even after MoveWaiting shifts it to an own id.
 */
#include "platform/fake_tcp.h"

#include <algorithm>

namespace {
// Ids run 1..MostIds; index 0 of each per-id array is never used, so At is the id itself.
bool Valid(int id) { return id >= 1 && id <= FakeTcpServer::MostIds; }
std::size_t At(int id) { return static_cast<std::size_t>(id); }

TcpSendResult TakeNext(std::deque<FakeTake>& takes, const std::string& piece, std::string& received) {
    FakeTake take;
    if (!takes.empty()) {
        take = takes.front();
        takes.pop_front();
    }
    // An empty queue leaves a default take, whose Count is the largest size_t, so the whole piece
    // goes through. Count 3 on "hello": "hel" is received and, with no scripted error,
    // TcpWouldBlock is reported with count 3.
    const std::size_t count = std::min(take.Count, piece.size());
    received += piece.substr(0, count);
    if (take.Error == 0 && count < piece.size()) take.Error = TcpWouldBlock;
    if (take.Error != 0 && take.Description.empty()) {
        take.Description = take.Error == TcpWouldBlock ? "Operation would block" : "Failed";
    }
    return {take.Error, count, take.Description};
}
}  // namespace

void FakeTcpClient::SetConnected(bool connect) {
    Calls.push_back(connect ? "connect" : "close");
    if (!connect) IsConnected = false;
}

void FakeTcpClient::SetRemoteHost(const std::string& host) {
    Host = host;
    ReadsLeft = ReadsBeforeResolved;
}

std::string FakeTcpClient::RemoteHost() const {
    if (Host.empty()) return {};
    const auto found = Resolutions.find(Host);
    if (found == Resolutions.end()) return "0.0.0.0";
    if (ReadsLeft > 0) {
        --ReadsLeft;
        return "0.0.0.0";
    }
    return found->second;
}

TcpSendResult FakeTcpClient::Send(const std::string& piece) {
    Pieces.push_back(piece);
    // When unconnected, the piece is still recorded, but no take is consumed.
    TcpSendResult result = IsConnected ? TakeNext(Takes, piece, Received)
                                       : TcpSendResult{TcpNotConnected, 0, "Not Connected"};
    if (AfterSend) AfterSend();
    return result;
}

bool FakeTcpServer::Connected(int id) const { return Valid(id) && Peers[At(id)].has_value(); }

void FakeTcpServer::Forget(int id) {
    Peers[At(id)].reset();
    Gone[At(id)] = false;
    PeerNumbers[At(id)].reset();
}

void FakeTcpServer::Disconnect(int id) {
    Calls.push_back("drop " + std::to_string(id));
    // The drop is recorded even for an idle id; OnDrop runs while the peer is still connected.
    if (!Connected(id)) return;
    if (OnDrop) OnDrop(id);
    Forget(id);
}

TcpSendResult FakeTcpServer::Send(int id, const std::string& piece) {
    if (!Connected(id)) return {TcpNotConnected, 0, "Not Connected"};
    std::string& received = Received[id];
    const std::size_t before = received.size();
    TcpSendResult result = TakeNext(Takes, piece, received);
    if (const std::optional<int> number = PeerNumbers[At(id)])
        ReceivedBy[static_cast<std::size_t>(*number)].append(received, before);
    return result;
}

std::string FakeTcpServer::RemoteHost(int id) const { return Connected(id) ? *Peers[At(id)] : std::string(); }

void FakeTcpServer::Number(int id) {
    PeerNumbers[At(id)] = static_cast<int>(ReceivedBy.size());
    ReceivedBy.emplace_back();
}

void FakeTcpServer::Arrive(int id, const std::string& address) {
    if (!Valid(id)) return;
    Peers[At(id)] = address;
    Gone[At(id)] = false;
    Number(id);
    if (OnConnected) OnConnected(id, 0, "OK");
}

void FakeTcpServer::Leave(int id) {
    if (!Connected(id)) return;
    Forget(id);
    if (OnDisconnected) OnDisconnected(id, 0, "Connection Closed");
}

void FakeTcpServer::Close(int id) {
    if (Connected(id)) Gone[At(id)] = true;
}

void FakeTcpServer::SetWaitingIds(int count) {
    WaitingIds = std::clamp(count, 0, MostWaitingIds);
    // Those waiting under ids no longer given are closed, unheard.
    for (int id = OwnIds + WaitingIds + 1; id <= MostIds; ++id) Forget(id);
}

int FakeTcpServer::FreeId() const {
    return IdForComer(OwnIds, WaitingIds, [this](int id) { return Connected(id); });
}

int FakeTcpServer::Come(const std::string& address) {
    int id = FreeId();
    if (id == 0 && OnFull) {
        // OnFull gets one chance to free an id before the peer is refused.
        OnFull();
        id = FreeId();
    }
    if (id == 0) {
        if (OnRefused) OnRefused(address);
        return 0;
    }
    Arrive(id, address);
    return id;
}

bool FakeTcpServer::MoveWaiting(int from, int to) {
    // from must be a given waiting id, and to must be a free own id from 1 to 32.
    if (from <= OwnIds || from > OwnIds + WaitingIds || to < 1 || to > OwnIds) return false;
    if (!Connected(from) || Connected(to)) return false;
    Peers[At(to)] = Peers[At(from)];
    Gone[At(to)] = Gone[At(from)];
    PeerNumbers[At(to)] = PeerNumbers[At(from)];
    Forget(from);
    if (OnMove) OnMove(from, to);
    return true;
}

std::vector<int> FakeTcpServer::GonePeers() const {
    std::vector<int> gone;
    for (int id = 1; id <= MostIds; ++id)
        if (Gone[At(id)] && Connected(id)) gone.push_back(id);
    return gone;
}
