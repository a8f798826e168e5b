#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "rules/battle_odds.h"
#include "rules/pacer.h"
#include "rules/world_tables.h"

// The game as the game host holds it: the board after every notice the host
// has relayed and every turn start it has computed, in the order it did so.
//
// On the hosting machine the shared tables belong to the host's own client,
// which applies the relays it receives over loopback whenever its link's
// events run; it may be far behind, held in a notice or the victory screen
// while further notices arrive. Every client holds what the host relayed,
// in that order, so the host judges each request against this board, never
// against its own client's tables.
//
// The board is what moves, turn starts and surrenders change: the
// countries, the generals' status and ideology, whose turn it is and the
// bank. Names, kinds, counters and options stay in the shared tables.
struct HostBoard {
    std::array<CountryState, MaxCountries + 1> Countries{};
    std::array<std::int16_t, MaxGenerals + 1> Status{};
    std::array<std::int16_t, MaxGenerals + 1> Ideology{};
    std::int16_t CurrentPlayer = 0;
    std::int16_t TurnNumber = 0;
    std::int16_t NewArmies = 0;
    std::int16_t TurnStartArmies = 0;
    std::int16_t Winner = 0;
    bool operator==(const HostBoard&) const = default;

    // The board of the shared tables as they stand.
    static HostBoard OfGame();
    // Exchanges this board with the shared tables.
    void SwapWithGame();
};

// What the moves of the turn so far allow next: an occupation follows a
// conquest, an invasion's acknowledgement follows the invasion.
struct TurnMoves {
    std::int16_t Turn = -1;  // the board's TurnNumber these belong to
    std::int16_t General = 0;  // and its general on turn
    std::array<std::int16_t, MaxCountries + 1> ConqueredFrom{};  // the attacking country, 0 none
    std::array<std::int16_t, MaxCountries + 1> TakenFrom{};  // its owner before the conquest
    std::array<bool, MaxCountries + 1> CameBySurrender{};  // handed over to the general on turn
    std::int16_t Invaded = 0;
    bool operator==(const TurnMoves&) const = default;
};

// One general's battles this game as the host judged them: how many, their
// luck (minus the sum of the logarithms of their tail chances,
// BattleLuckLogChance), the last one's tail chance and their luck ratios
// (LuckRatios).
struct BattleLuck {
    int Claims = 0;
    double Luck = 0;
    double LastLogChance = 0;
    LuckRatios Ratios{};
    // Where they stand against the line (JudgeLuck), worked out once a
    // battle.
    LuckMargins Margins{};
    // The nearest his battles ever came to the line the host refuses at
    // (LuckMargins::Least), as the logarithm of how far inside it they were.
    double LeastMargin = 1e300;
    bool operator==(const BattleLuck&) const = default;
};

class HostTables {
public:
    // Takes the game the program holds now (hosting starts).
    void TakeFromGame();
    // The game is closed: nothing of it is kept (its board, its turn's
    // moves, its players' battles), and the next Run takes the game the
    // program holds then.
    void Forget();
    bool Taken() const { return Taken_; }
    const HostBoard& Board() const { return Board_; }
    // General `general` is in play in the game as the host relayed it: on
    // the board once it is taken (the program's own client applies a relayed
    // surrender a moment later), before that in the game as it stands.
    bool InPlay(int general) const;

    // Runs `step` with the host's board in the shared tables, so the rules'
    // own functions work on it. A slice of a wait inside `step` that lets
    // events run hands the rest of the program its own tables for the
    // length of the slice: a nested request takes the board in turn.
    template <class Step>
    decltype(auto) Run(Step&& step) {
        if (!Taken_) TakeFromGame();
        Installed scope(*this);
        return std::forward<Step>(step)();
    }

    // The program's own tables take the board's countries, and its bank
    // when they are at the board's turn: what the host's own client did and
    // the host never relayed (a battle fought and not told, a move the host
    // has not heard yet) is gone.
    void GiveOwnTablesTheBoard();

    // The moves of the board's turn so far; a new turn starts empty. Only
    // inside Run.
    TurnMoves& Moves();

    // The battles of `general`'s player this game, those the host's own
    // client announced kept apart from everybody else's: its own dice are
    // honest, and a player who lied must not leave the computer that takes
    // his general over to answer for his luck.
    BattleLuck& Luck(int general, bool ownClient);
    // `general` is taken by the player `name`. Each general keeps one
    // record of its players' battles, and whose it is: one who is not that
    // player starts a record of his own, so nobody answers for what another
    // claimed before him. A player back under his name goes on with his
    // only while nobody else took the general in between (the computer's
    // hold is nobody's); once another did, his record is gone and he too
    // starts afresh.
    void SeatPlayer(int general, const std::string& name);

    // Everything the host keeps of the game, to compare.
    struct Contents {
        HostBoard Board;
        TurnMoves Moves;
        std::array<BattleLuck, MaxGenerals + 1> PlayersLuck{};
        std::array<std::string, MaxGenerals + 1> LuckPlayers{};
        std::array<BattleLuck, MaxGenerals + 1> OwnClientLuck{};
        bool Taken = false;
        bool In = false;
        bool operator==(const Contents&) const = default;
    };
    Contents Held() const { return {Board_, Moves_, PlayersLuck_, LuckPlayers_, OwnClientLuck_, Taken_, In_}; }

private:
    class SwappingPacer : public Pacer {
    public:
        explicit SwappingPacer(HostTables& tables) : Tables(tables) {}
        double Now() override { return Inner->Now(); }
        void Slice(double seconds, bool deliverEvents) override;
        void SliceRefusingInput(double seconds) override;
        double LongestSlice() const override { return Inner->LongestSlice(); }
        HostTables& Tables;
        Pacer* Inner = nullptr;

    private:
        // Hands the program its own tables for one slice.
        struct Out {
            explicit Out(SwappingPacer& p);
            ~Out();
            Out(const Out&) = delete;
            Out& operator=(const Out&) = delete;
            SwappingPacer& P;
        };
    };
    class Installed {
    public:
        explicit Installed(HostTables& tables);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        HostTables& Tables;
        SwappingPacer Wrapper;
        bool Nested;
    };

    HostBoard Board_;
    TurnMoves Moves_;
    std::array<BattleLuck, MaxGenerals + 1> PlayersLuck_{};
    std::array<std::string, MaxGenerals + 1> LuckPlayers_{};  // whose each is
    std::array<BattleLuck, MaxGenerals + 1> OwnClientLuck_{};
    bool Taken_ = false;
    bool In_ = false;
};
