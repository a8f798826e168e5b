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
    Peers.erase(id);
}

TcpSendResult FakeTcpServer::Send(int id, const std::string& piece) {
    if (!Connected(id)) return {TcpNotConnected, 0, "Not Connected"};
    return TakeNext(Takes, piece, Received[id]);
}

std::string FakeTcpServer::RemoteHost(int id) const {
    const auto found = Peers.find(id);
    return found == Peers.end() ? std::string() : found->second;
}

void FakeTcpServer::Arrive(int id, const std::string& address) {
    Peers[id] = address;
    if (OnConnected) OnConnected(id, 0, "OK");
}

void FakeTcpServer::Leave(int id) {
    if (Peers.erase(id) == 0) return;
    if (OnDisconnected) OnDisconnected(id, 0, "Connection Closed");
}
