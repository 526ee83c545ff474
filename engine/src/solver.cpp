#include "plimo/engine/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <vector>

#include "plimo/engine/occupancy.h"

// Why the search can be small. Removing tiles only empties cells, and an empty cell never blocks a
// path, so a pair that can be joined stays joinable for as long as both its tiles lie there. Hence:
//  - Removals commute: a pair joinable now can be moved to the front of any clearing sequence that
//    removes it later, since every later removal then sees the same cells emptied or more.
//  - The only real choice is how each kind's four tiles split into two pairs (three ways). Once a
//    kind is down to two tiles, or its split is settled, removing a joinable pair of it is safe.
//    So is clearing a four-tile kind at once when two of its pairs can go one after the other.
//  - A position is lost when some tiles would stay even if every pair that may still be formed went
//    the moment it could be joined: no real line of play empties the board faster than that.
// A search node therefore takes every safe removal, then branches on one kind whose split is open:
// remove each joinable pair (which settles that split), or defer the kind to the splits that have
// no joinable pair yet. Positions proved lost are remembered under their exact occupancy and splits.
// The search runs in restarts of growing length, so one bad early choice does not hold it up.

namespace plimo::engine {
namespace {

// The three ways to split tiles 0..3 of a kind into two pairs.
struct Split {
  uint8_t a1, b1, a2, b2;
};
constexpr std::array<Split, 3> kSplits = {{{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}}};
constexpr uint8_t kAllSplits = 0b111;

// Bits x..y (or y..x).
constexpr uint32_t SpanOf(int x, int y) {
  return ((2u << (x > y ? x : y)) - 1) & ~((1u << (x < y ? x : y)) - 1);
}

// Search nodes on one line of play: each removes a pair or narrows a kind's splits (at most twice).
constexpr int kMaxDepth = kPairs + 2 * kKinds + 1;

// All bits from the lowest set bit of mask to its highest.
constexpr uint32_t FillBetween(uint32_t mask) {
  return mask == 0 ? 0 : ((2u << (31 - std::countl_zero(mask))) - 1) & ~((1u << std::countr_zero(mask)) - 1);
}

struct Key {
  std::array<uint64_t, 4> w{};
  friend bool operator==(const Key&, const Key&) = default;
};

// Positions proved lost, by exact key: a lookup never answers for a different position.
// A full table overwrites an entry, which only forgets a proof.
class DeadTable {
 public:
  explicit DeadTable(int log2Slots) : slots_(size_t{1} << log2Slots), mask_(slots_.size() - 1) {}

  void NewSearch() {
    if (++generation_ == 0) {
      for (Entry& e : slots_) e.generation = 0;
      generation_ = 1;
    }
  }

  bool Contains(const Key& key) const {
    const size_t h = Hash(key);
    for (size_t i = 0; i < kProbe; ++i) {
      const Entry& e = slots_[(h + i) & mask_];
      if (e.generation == generation_ && e.key == key) return true;
    }
    return false;
  }

  void Insert(const Key& key) {
    const size_t h = Hash(key);
    for (size_t i = 0; i < kProbe; ++i) {
      Entry& e = slots_[(h + i) & mask_];
      if (e.generation != generation_) {
        e = {key, generation_};
        return;
      }
    }
    slots_[h & mask_] = {key, generation_};
  }

 private:
  static constexpr size_t kProbe = 4;
  struct Entry {
    Key key;
    uint32_t generation = 0;
  };
  static size_t Hash(const Key& key) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : key.w) {
      h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9ull;
    }
    return static_cast<size_t>(h ^ (h >> 31));
  }
  std::vector<Entry> slots_;
  size_t mask_;
  uint32_t generation_ = 0;
};

enum class Outcome { Cleared, Dead, Aborted };

constexpr uint64_t kFirstRun = 1000;  // nodes
constexpr uint64_t kLongestRun = uint64_t{1} << 60;

}  // namespace

std::string SolverBoardProblem(const CellArray& board) {
  std::array<int, kKinds> count{};
  for (int32_t id : board) {
    if (id >= kTiles) return "tile id " + std::to_string(id) + " is not a PaiId 0..143";
    if (id >= 0) ++count[KindOf[id]];
  }
  for (int kind = 0; kind < kKinds; ++kind) {
    if (count[kind] > kCopies) {
      return "kind " + std::to_string(kind) + " stands " + std::to_string(count[kind]) + " times; a kind has four tiles";
    }
  }
  for (int kind = 0; kind < kKinds; ++kind) {
    if (count[kind] % 2 != 0) {
      return "kind " + std::to_string(kind) + " stands " + std::to_string(count[kind]) +
             " times; it can only be cleared from an even count";
    }
  }
  return {};
}

const char* SolveVerdictText(SolveVerdict verdict) {
  switch (verdict) {
    case SolveVerdict::Cleared: return "cleared";
    case SolveVerdict::Impossible: return "impossible";
    case SolveVerdict::Unknown: break;
  }
  return "unknown";
}

struct Solver::Search {
  Search() : dead(18) {}

  // The position: fixed tile cells per kind, what is left of them, and the splits still allowed.
  std::array<std::array<uint8_t, kCopies>, kKinds> tiles{};
  std::array<uint8_t, kKinds> total{};
  std::array<uint8_t, kKinds> left{};
  std::array<uint8_t, kKinds> splits{};
  Occupancy occ;
  int remaining = 0;

  // What the last look at each kind found: its joinable splits (four tiles left), taken when moveTop
  // was lookedAt. Still true while no cell in the rows and columns its tiles span has been emptied.
  std::array<uint32_t, kKinds> spanRows{}, spanCols{};
  std::array<uint8_t, kKinds> joinable{};
  std::array<int, kKinds> lookedAt{};  // moveTop at the look, -1 to look again

  // Removals in playing order (the current line of play).
  struct Move {
    uint8_t a, b;
  };
  std::array<Move, kPairs> moves{};
  int moveTop = 0;

  // Scratch space of NeverClears: the pairs that may be formed and the cells emptied in order.
  struct RelaxPair {
    uint8_t a, b;
    bool done;
    int checkedAt;  // entries of relaxCleared seen at the last joinability test, -1 none yet
    uint32_t rows, cols;  // rows and columns the pair spans
    static RelaxPair Of(int a, int b) {
      return {static_cast<uint8_t>(a), static_cast<uint8_t>(b), false, -1, SpanOf(a / kCols, b / kCols),
              SpanOf(a % kCols, b % kCols)};
    }
  };
  std::array<RelaxPair, kKinds * 6> relaxPairs{};
  std::array<uint8_t, kCells> relaxCleared{};
  // The pairs that emptied the optimistic board of each node on the current line, in order.
  struct Steps {
    int count = 0;
    std::array<Move, kCells> cells;
  };
  std::array<Steps, kMaxDepth> steps{};
  int depth = 0;  // of the current node
  std::array<uint8_t, kCells> kindAt{};  // kind and tile number (0..3) of the tile on each cell
  std::array<uint8_t, kCells> tileAt{};

  uint64_t nodes = 0;
  uint64_t maxNodes = 0;
  uint64_t runEnd = 0;       // the node count at which the current run gives up
  bool budgetSpent = false;  // the caller's budget, not just the run's, ran out
  int variant = 0;           // which kind a run branches on first among equals, and in which split order
  bool useClock = false;
  const std::atomic<bool>* cancel = nullptr;
  std::chrono::steady_clock::time_point deadline;
  DeadTable dead;

  void Load(const CellArray& board) {
    total = {};
    for (int cell = 0; cell < kCells; ++cell) {
      if (board[cell] < 0) continue;
      const int kind = KindOf[board[cell]];
      kindAt[cell] = static_cast<uint8_t>(kind);
      tileAt[cell] = total[kind];
      tiles[kind][total[kind]++] = static_cast<uint8_t>(cell);
    }
    left = total;
    splits.fill(kAllSplits);
    lookedAt.fill(-1);
    for (int kind = 0; kind < kKinds; ++kind) {
      spanRows[kind] = spanCols[kind] = 0;
      for (int t = 0; t < total[kind]; ++t) {
        spanRows[kind] |= 1u << tiles[kind][t] / kCols;
        spanCols[kind] |= 1u << tiles[kind][t] % kCols;
      }
      spanRows[kind] = FillBetween(spanRows[kind]);
      spanCols[kind] = FillBetween(spanCols[kind]);
    }
    occ = Occupancy(board);
    remaining = 0;
    for (uint8_t n : total) remaining += n;
    moveTop = 0;
  }

  bool Present(int kind, int tile) const { return occ.Occupied(tiles[kind][tile]); }

  void RemovePair(int kind, int a, int b) {
    occ.Clear(a);
    occ.Clear(b);
    moves[moveTop++] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    remaining -= 2;
    left[kind] = static_cast<uint8_t>(left[kind] - 2);
  }
  void UndoTo(int mark, const std::array<uint8_t, kKinds>& savedLeft) {
    while (moveTop > mark) {
      const Move m = moves[--moveTop];
      occ.Set(m.a);
      occ.Set(m.b);
      remaining += 2;
    }
    left = savedLeft;
    for (int& at : lookedAt) {
      if (at > mark) at = -1;  // it saw removals that are now taken back
    }
  }

  // True when a cell emptied since the kind's last look could have opened one of its paths.
  bool Stale(int kind) const {
    if (lookedAt[kind] < 0) return true;
    for (int i = lookedAt[kind]; i < moveTop; ++i) {
      for (const int cell : {moves[i].a, moves[i].b}) {
        if ((spanRows[kind] >> cell / kCols & 1) != 0 || (spanCols[kind] >> cell % kCols & 1) != 0) return true;
      }
    }
    return false;
  }
  void SetSplits(int kind, uint8_t allowed) {
    splits[kind] = allowed;
    lookedAt[kind] = -1;
  }

  // The two tiles still lying of a kind with two left.
  void LastTwo(int kind, int& a, int& b) const {
    a = b = -1;
    for (int t = 0; t < total[kind]; ++t) {
      if (!Present(kind, t)) continue;
      (a < 0 ? a : b) = tiles[kind][t];
    }
  }

  // Clears a four-tile kind, or takes the joinable pair of its one allowed split. True when it removed;
  // otherwise notes the splits that have a joinable pair.
  bool SafeFour(int kind) {
    const auto& t = tiles[kind];
    const bool settled = std::popcount(splits[kind]) == 1;
    joinable[kind] = 0;
    for (int s = 0; s < 3; ++s) {
      if ((splits[kind] >> s & 1) == 0) continue;
      const Split& sp = kSplits[s];
      int a1 = t[sp.a1], b1 = t[sp.b1], a2 = t[sp.a2], b2 = t[sp.b2];
      const bool first = occ.Joinable(a1, b1);
      if (!first && !occ.Joinable(a2, b2)) continue;
      joinable[kind] |= static_cast<uint8_t>(1u << s);
      if (!first) {
        std::swap(a1, a2);
        std::swap(b1, b2);
      }
      RemovePair(kind, a1, b1);
      if (occ.Joinable(a2, b2)) {
        RemovePair(kind, a2, b2);
        return true;
      }
      if (settled) return true;
      occ.Set(a1);  // not safe on its own: put the pair back
      occ.Set(b1);
      --moveTop;
      remaining += 2;
      left[kind] = 4;
    }
    return false;
  }

  // Takes safe removals until none is left; then joinable[] holds every four-tile kind's joinable splits.
  void TakeSafeRemovals() {
    for (bool progress = true; progress;) {
      progress = false;
      for (int kind = 0; kind < kKinds; ++kind) {
        if (left[kind] == 0 || !Stale(kind)) continue;
        lookedAt[kind] = moveTop;
        if (left[kind] == 2) {
          joinable[kind] = 0;
          int a, b;
          LastTwo(kind, a, b);
          if (occ.Joinable(a, b)) {
            RemovePair(kind, a, b);
            progress = true;
          }
        } else if (SafeFour(kind)) {
          progress = true;
        }
      }
    }
  }

  Key MakeKey() const {
    Key key;
    for (int cell = 0; cell < kCells; ++cell) {
      if (occ.Occupied(cell)) key.w[cell / 64] |= uint64_t{1} << (cell % 64);
    }
    for (int kind = 0; kind < kKinds; ++kind) {
      if (left[kind] != 4) continue;
      const int bit = 16 + 3 * kind;  // after the 144 cell bits
      key.w[2 + bit / 64] |= uint64_t{splits[kind]} << (bit % 64);
    }
    return key;
  }

  // True when some tiles could not go even if every pair that may be formed went the moment it could
  // be joined: a tile leaves this optimistic board when a pair it may belong to is joinable there,
  // its partner counted as present. Every real line of play keeps at least the tiles left here.
  // The order in which the parent node's board emptied is tried first: where no tile that the parent
  // had gone by then is still here in a pair's rows or columns, the pair is joinable here as well.
  bool NeverClears() {
    Occupancy board = occ;
    int tilesLeft = remaining;
    Steps& mine = steps[depth];
    mine.count = 0;
    const auto take = [&](int a, int b, bool hasA, bool hasB) {
      board.Clear(a);
      board.Clear(b);
      tilesLeft -= (hasA ? 1 : 0) + (hasB ? 1 : 0);
      mine.cells[mine.count++] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    };
    if (depth > 0) {
      // Tiles still here that the parent's board had lost by the current step, by row and column.
      Occupancy behind;
      std::array<uint8_t, kRows> behindInRow{};
      std::array<uint8_t, kCols> behindInCol{};
      uint32_t rows = 0, cols = 0;
      const auto mark = [&](int cell, int delta) {
        behindInRow[cell / kCols] = static_cast<uint8_t>(behindInRow[cell / kCols] + delta);
        behindInCol[cell % kCols] = static_cast<uint8_t>(behindInCol[cell % kCols] + delta);
        rows = (rows & ~(1u << cell / kCols)) | (behindInRow[cell / kCols] != 0 ? 1u << cell / kCols : 0);
        cols = (cols & ~(1u << cell % kCols)) | (behindInCol[cell % kCols] != 0 ? 1u << cell % kCols : 0);
      };
      const Steps& parent = steps[depth - 1];
      for (int i = 0; i < parent.count; ++i) {
        const int a = parent.cells[i].a, b = parent.cells[i].b;
        const bool hasA = board.Occupied(a), hasB = board.Occupied(b);
        if (!hasA && !hasB) continue;
        bool ok = MayPair(a, b);
        if (ok && ((rows & SpanOf(a / kCols, b / kCols)) != 0 || (cols & SpanOf(a % kCols, b % kCols)) != 0)) {
          board.Set(a);
          board.Set(b);
          ok = board.Joinable(a, b);
          if (!hasA) board.Clear(a);
          if (!hasB) board.Clear(b);
        }
        for (const auto& [cell, has] : {std::pair{a, hasA}, std::pair{b, hasB}}) {
          if (!has) continue;
          if (!ok && !behind.Occupied(cell)) {
            behind.Set(cell);
            mark(cell, 1);
          } else if (ok && behind.Occupied(cell)) {
            behind.Clear(cell);
            mark(cell, -1);
          }
        }
        if (ok) take(a, b, hasA, hasB);
      }
      if (tilesLeft == 0) return false;
    }

    // Every pair that may still be formed, tried again whenever a cell it spans was emptied.
    int pairCount = 0;
    for (int kind = 0; kind < kKinds; ++kind) {
      if (left[kind] == 2) {
        int a, b;
        LastTwo(kind, a, b);
        relaxPairs[pairCount++] = RelaxPair::Of(a, b);
      } else if (left[kind] == 4) {
        const auto& t = tiles[kind];
        for (int s = 0; s < 3; ++s) {
          if ((splits[kind] >> s & 1) == 0) continue;
          const Split& sp = kSplits[s];
          relaxPairs[pairCount++] = RelaxPair::Of(t[sp.a1], t[sp.b1]);
          relaxPairs[pairCount++] = RelaxPair::Of(t[sp.a2], t[sp.b2]);
        }
      }
    }
    int cleared = 0;  // entries of relaxCleared
    for (bool changed = true; changed && tilesLeft > 0;) {
      changed = false;
      for (int i = 0; i < pairCount; ++i) {
        RelaxPair& p = relaxPairs[i];
        if (p.done) continue;
        const bool hasA = board.Occupied(p.a), hasB = board.Occupied(p.b);
        if (!hasA && !hasB) {
          p.done = true;
          continue;
        }
        bool opened = p.checkedAt < 0;
        for (int e = p.checkedAt < 0 ? cleared : p.checkedAt; e < cleared && !opened; ++e) {
          opened = (p.rows >> relaxCleared[e] / kCols & 1) != 0 || (p.cols >> relaxCleared[e] % kCols & 1) != 0;
        }
        if (!opened) continue;
        p.checkedAt = cleared;
        board.Set(p.a);
        board.Set(p.b);
        if (!board.Joinable(p.a, p.b)) {
          if (!hasA) board.Clear(p.a);
          if (!hasB) board.Clear(p.b);
          continue;
        }
        if (hasA) relaxCleared[cleared++] = p.a;
        if (hasB) relaxCleared[cleared++] = p.b;
        take(p.a, p.b, hasA, hasB);
        p.done = true;
        changed = true;
      }
    }
    return tilesLeft > 0;
  }

  // Whether two tiles of one kind may still be removed together: the last two of their kind, or a
  // pair of a split still allowed.
  bool MayPair(int a, int b) const {
    const int kind = kindAt[a];
    if (left[kind] == 2) return occ.Occupied(a) && occ.Occupied(b);
    if (left[kind] != 4) return false;
    const int i = tileAt[a] < tileAt[b] ? tileAt[a] : tileAt[b];
    const int j = tileAt[a] < tileAt[b] ? tileAt[b] : tileAt[a];
    const int split = i == 0 ? j - 1 : 5 - i - j;  // {0,1},{2,3}: 0; {0,2},{1,3}: 1; {0,3},{1,2}: 2
    return (splits[kind] >> split & 1) != 0;
  }

  bool OutOfBudget() {
    ++nodes;
    if (nodes > runEnd) return true;
    if (maxNodes != 0 && nodes > maxNodes) return budgetSpent = true;
    if ((nodes & 255) != 0) return false;
    return budgetSpent = (cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
                         (useClock && std::chrono::steady_clock::now() >= deadline);
  }

  Outcome Node() {
    if (OutOfBudget()) return Outcome::Aborted;
    ++depth;
    const Outcome out = NodeHere();
    --depth;
    return out;
  }

  Outcome NodeHere() {
    const int mark = moveTop;
    const auto savedLeft = left;
    TakeSafeRemovals();
    if (remaining == 0) return Outcome::Cleared;
    const Key key = MakeKey();
    Outcome out = Outcome::Dead;
    if (!dead.Contains(key)) {
      out = Branch();
      if (out == Outcome::Dead) dead.Insert(key);
    }
    if (out != Outcome::Cleared) UndoTo(mark, savedLeft);
    return out;
  }

  Outcome Branch() {
    // The open kind with the fewest branches; every other kind left is stuck for now.
    int best = -1;
    int bestBranches = 0;
    uint8_t bestJoinable = 0;
    for (int k = 0; k < kKinds; ++k) {
      const int kind = (k + variant * 13) % kKinds;
      if (left[kind] != 4 || joinable[kind] == 0) continue;
      const int branches = std::popcount(joinable[kind]) + (splits[kind] != joinable[kind] ? 1 : 0);
      if (best < 0 || branches < bestBranches) {
        best = kind;
        bestBranches = branches;
        bestJoinable = joinable[kind];
      }
    }
    if (best < 0 || NeverClears()) return Outcome::Dead;

    const int here = moveTop;
    const auto hereLeft = left;
    const auto& t = tiles[best];
    for (int k = 0; k < 3; ++k) {
      const int s = (k + variant) % 3;
      if ((bestJoinable >> s & 1) == 0) continue;
      const Split& sp = kSplits[s];
      if (occ.Joinable(t[sp.a1], t[sp.b1])) {
        RemovePair(best, t[sp.a1], t[sp.b1]);
      } else {
        RemovePair(best, t[sp.a2], t[sp.b2]);
      }
      const Outcome out = Node();
      if (out == Outcome::Cleared || out == Outcome::Aborted) return out;
      UndoTo(here, hereLeft);
    }
    const uint8_t deferred = static_cast<uint8_t>(splits[best] & ~bestJoinable);
    if (deferred == 0) return Outcome::Dead;
    const uint8_t before = splits[best];
    SetSplits(best, deferred);
    const Outcome out = Node();
    if (out != Outcome::Cleared) SetSplits(best, before);
    return out;
  }
};

Solver::Solver() : search_(std::make_unique<Search>()) {}
Solver::~Solver() = default;

SolveResult Solver::Solve(const CellArray& board, const SolveBudget& budget) {
  SolveResult result;
  if (!SolverBoardProblem(board).empty()) {
    result.verdict = SolveVerdict::Impossible;
    return result;
  }
  Search& s = *search_;
  s.Load(board);
  s.dead.NewSearch();
  s.nodes = 0;
  s.depth = -1;
  s.variant = 0;
  s.maxNodes = budget.maxNodes;
  s.useClock = budget.maxMs != 0;
  s.cancel = budget.cancel;
  s.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget.maxMs);
  // Runs of growing length, each branching in another order: a search that went wrong early is
  // abandoned for a fresh start, keeping the positions it proved lost. A run that ends on its own
  // has searched everything, so its answer stands.
  s.budgetSpent = false;
  Outcome out = Outcome::Aborted;
  for (uint64_t runLength = kFirstRun; out == Outcome::Aborted && !s.budgetSpent;
       runLength = std::min(2 * runLength, kLongestRun)) {
    s.runEnd = s.nodes + runLength;
    out = s.Node();
    ++s.variant;
  }
  result.nodes = s.nodes;
  if (out == Outcome::Cleared) {
    result.verdict = SolveVerdict::Cleared;
    for (int i = 0; i < s.moveTop; ++i) {
      const auto& m = s.moves[i];
      result.moves.push_back({m.a % kCols, m.a / kCols, m.b % kCols, m.b / kCols});
    }
  } else {
    result.verdict = out == Outcome::Dead ? SolveVerdict::Impossible : SolveVerdict::Unknown;
  }
  return result;
}

}  // namespace plimo::engine
