#include "netplay/host_tables.h"

#include "rules/game_state.h"

HostBoard HostBoard::OfGame() {
    HostBoard board;
    board.Countries = ::Countries;
    for (int g = 0; g <= MaxGenerals; ++g) {
        board.Status[g] = ::Players[g].Status;
        board.Ideology[g] = ::Players[g].Ideology;
    }
    board.CurrentPlayer = ::CurrentPlayer;
    board.TurnNumber = ::TurnNumber;
    board.NewArmies = ::NewArmies;
    board.TurnStartArmies = ::TurnStartArmies;
    board.Winner = ::Winner;
    return board;
}

void HostBoard::SwapWithGame() {
    // Whole copies: a request swaps twice, so this stays cheap.
    const std::array<CountryState, MaxCountries + 1> countries = Countries;
    Countries = ::Countries;
    ::Countries = countries;
    for (int g = 0; g <= MaxGenerals; ++g) {
        std::swap(Status[g], ::Players[g].Status);
        std::swap(Ideology[g], ::Players[g].Ideology);
    }
    std::swap(CurrentPlayer, ::CurrentPlayer);
    std::swap(TurnNumber, ::TurnNumber);
    std::swap(NewArmies, ::NewArmies);
    std::swap(TurnStartArmies, ::TurnStartArmies);
    std::swap(Winner, ::Winner);
}

void HostTables::TakeFromGame() {
    // Called inside Run the board is in the shared tables: a fresh copy of
    // the game would be swapped out again by its end.
    if (In_) return;
    Board_ = HostBoard::OfGame();
    Moves_ = TurnMoves{};
    PlayersLuck_ = {};
    LuckPlayers_ = {};
    OwnClientLuck_ = {};
    Taken_ = true;
}

void HostTables::Forget() {
    // Inside Run the board is in the shared tables, and the program's own
    // tables in its place until Run ends.
    if (!In_) Board_ = HostBoard{};
    Moves_ = TurnMoves{};
    PlayersLuck_ = {};
    LuckPlayers_ = {};
    OwnClientLuck_ = {};
    Taken_ = false;
}

void HostTables::GiveOwnTablesTheBoard() {
    if (!Taken_) return;
    const bool sameTurn = ::CurrentPlayer == Board_.CurrentPlayer && ::TurnNumber == Board_.TurnNumber;
    if (In_) {
        // Inside Run the board is in the shared tables and the program's
        // own wait here.
        Board_.Countries = ::Countries;
        if (sameTurn) Board_.NewArmies = ::NewArmies;
        return;
    }
    ::Countries = Board_.Countries;
    if (sameTurn) ::NewArmies = Board_.NewArmies;
}

bool HostTables::InPlay(int general) const {
    if (general < 1 || general > MaxGenerals) return false;
    const auto g = static_cast<std::size_t>(general);
    // Inside Run the board is in the shared tables.
    const std::int16_t status = Taken_ && !In_ ? Board_.Status[g] : ::Players[g].Status;
    return status == PlayerInPlay;
}

BattleLuck& HostTables::Luck(int general, bool ownClient) {
    auto& luck = ownClient ? OwnClientLuck_ : PlayersLuck_;
    return luck[general >= 1 && general <= MaxGenerals ? static_cast<std::size_t>(general) : 0];
}

void HostTables::SeatPlayer(int general, const std::string& name) {
    if (general < 1 || general > MaxGenerals) return;
    const auto g = static_cast<std::size_t>(general);
    // A record of nobody's yet (the host has just taken the game) is his.
    const bool another = !LuckPlayers_[g].empty() && LuckPlayers_[g] != name;
    LuckPlayers_[g] = name;
    if (another) PlayersLuck_[g] = BattleLuck{};
}

TurnMoves& HostTables::Moves() {
    if (Moves_.Turn != ::TurnNumber || Moves_.General != ::CurrentPlayer) {
        Moves_ = TurnMoves{};
        Moves_.Turn = ::TurnNumber;
        Moves_.General = ::CurrentPlayer;
    }
    return Moves_;
}

HostTables::Installed::Installed(HostTables& tables) : Tables(tables), Wrapper(tables), Nested(tables.In_) {
    if (Nested) return;
    Tables.Board_.SwapWithGame();
    Tables.In_ = true;
    Wrapper.Inner = &CurrentPacer();
    InstallPacer(&Wrapper);
}

HostTables::Installed::~Installed() {
    if (Nested) return;
    InstallPacer(Wrapper.Inner);
    Tables.Board_.SwapWithGame();
    Tables.In_ = false;
}

// The events that run meanwhile see the program's own tables.
HostTables::SwappingPacer::Out::Out(SwappingPacer& p) : P(p) {
    P.Tables.Board_.SwapWithGame();
    P.Tables.In_ = false;
    InstallPacer(P.Inner);
}

HostTables::SwappingPacer::Out::~Out() {
    InstallPacer(&P);
    P.Tables.Board_.SwapWithGame();
    P.Tables.In_ = true;
}

void HostTables::SwappingPacer::Slice(double seconds, bool deliverEvents) {
    if (!deliverEvents) {
        Inner->Slice(seconds, false);
        return;
    }
    const Out out(*this);
    Inner->Slice(seconds, true);
}

void HostTables::SwappingPacer::SliceRefusingInput(double seconds) {
    // Repaints run meanwhile, and they read the tables.
    const Out out(*this);
    Inner->SliceRefusingInput(seconds);
}
