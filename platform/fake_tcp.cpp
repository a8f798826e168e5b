#include "platform/fake_tcp.h"

#include <algorithm>

namespace {
TcpSendResult TakeNext(std::deque<FakeTake>& takes, const std::string& piece, std::string& received) {
    FakeTake take;
    if (!takes.empty()) {
        take = takes.front();
        takes.pop_front();
    }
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
    TcpSendResult result = IsConnected ? TakeNext(Takes, piece, Received)
                                       : TcpSendResult{TcpNotConnected, 0, "Not Connected"};
    if (AfterSend) AfterSend();
    return result;
}

bool FakeTcpServer::Connected(int id) const { return Peers.count(id) != 0; }

void FakeTcpServer::Disconnect(int id) {
    Calls.push_back("drop " + std::to_string(id));
    if (Peers.count(id) != 0 && OnDrop) OnDrop(id);
    Peers.erase(id);
    Gone.erase(id);
    PeerNumbers.erase(id);
}

TcpSendResult FakeTcpServer::Send(int id, const std::string& piece) {
    if (!Connected(id)) return {TcpNotConnected, 0, "Not Connected"};
    std::string& received = Received[id];
    const std::size_t before = received.size();
    TcpSendResult result = TakeNext(Takes, piece, received);
    if (const auto number = PeerNumbers.find(id); number != PeerNumbers.end())
        ReceivedBy[static_cast<std::size_t>(number->second)].append(received, before);
    return result;
}

std::string FakeTcpServer::RemoteHost(int id) const {
    const auto found = Peers.find(id);
    return found == Peers.end() ? std::string() : found->second;
}

void FakeTcpServer::Number(int id) {
    PeerNumbers[id] = static_cast<int>(ReceivedBy.size());
    ReceivedBy.emplace_back();
}

void FakeTcpServer::Arrive(int id, const std::string& address) {
    Peers[id] = address;
    Gone.erase(id);
    Number(id);
    if (OnConnected) OnConnected(id, 0, "OK");
}

void FakeTcpServer::Leave(int id) {
    Gone.erase(id);
    PeerNumbers.erase(id);
    if (Peers.erase(id) == 0) return;
    if (OnDisconnected) OnDisconnected(id, 0, "Connection Closed");
}

void FakeTcpServer::Close(int id) {
    if (Connected(id)) Gone.insert(id);
}

void FakeTcpServer::SetWaitingIds(int count) {
    WaitingIds = std::clamp(count, 0, MostWaitingIds);
    // Those waiting under ids no longer given are closed, unheard.
    for (auto peer = Peers.upper_bound(OwnIds + WaitingIds); peer != Peers.end();) {
        Gone.erase(peer->first);
        PeerNumbers.erase(peer->first);
        peer = Peers.erase(peer);
    }
}

int FakeTcpServer::FreeId() const {
    int waitingFree = 0;
    bool someWait = false;
    for (int id = OwnIds + 1; id <= OwnIds + WaitingIds; ++id) {
        if (Connected(id)) {
            someWait = true;
        } else if (waitingFree == 0) {
            waitingFree = id;
        }
    }
    if (someWait && waitingFree != 0) return waitingFree;
    for (int id = 1; id <= OwnIds; ++id)
        if (!Connected(id)) return id;
    return waitingFree;
}

int FakeTcpServer::Come(const std::string& address) {
    int id = FreeId();
    if (id == 0 && OnFull) {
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
    if (from <= OwnIds || from > OwnIds + WaitingIds || to < 1 || to > OwnIds) return false;
    if (!Connected(from) || Connected(to)) return false;
    Peers[to] = Peers[from];
    Peers.erase(from);
    if (Gone.erase(from) != 0) Gone.insert(to);
    if (const auto number = PeerNumbers.find(from); number != PeerNumbers.end()) {
        PeerNumbers[to] = number->second;
        PeerNumbers.erase(from);
    }
    if (OnMove) OnMove(from, to);
    return true;
}

std::vector<int> FakeTcpServer::GonePeers() const { return {Gone.begin(), Gone.end()}; }
