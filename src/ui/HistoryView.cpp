/*
 * Turns the session's history into what the dialogs show. SessionHistory answers the list's
 * queries by translating them into a session filter, bounded by the newest entry seen at
 * construction, and words the resulting rows through Messages. Trouble met on the way is queued to
 * the window's event loop, and unreadable history is reported once per object. StoryOf separately
 * converts the recorded points of one register into a chart series.
 */
#include "ui/HistoryView.h"

#include <chrono>
#include <map>
#include <tuple>
#include <utility>

namespace vodaraded {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

SessionHistory::SessionHistory(BoardSession& session, Messages& messages, QObject* window)
    : session_(session), messages_(messages), window_(window) {
  // Fetches a single row, the newest, and keeps its id as the upper bound for later queries: with
  // 57 as the newest, an entry 58 recorded meanwhile stays out. Trouble here is reported directly,
  // not queued, and sets told_ so that later reads do not repeat it.
  std::optional<HistoryTrouble> trouble;
  HistoryFilter newest;
  newest.limit = 1;
  const auto rows = session_.HistoryRows(newest, trouble);
  upTo_ = rows.empty() ? 0 : rows.front().entry.id;
  if (trouble) {
    messages_.HistoryUnreadable(*trouble);
    told_ = true;
  }
}

std::size_t SessionHistory::Count(const HistoryQuery& query) {
  std::optional<HistoryTrouble> trouble;
  const std::size_t count = session_.HistoryCount(Filter(query), trouble);
  Tell(trouble);
  return trouble ? 0 : count;
}

std::vector<HistoryRow> SessionHistory::Rows(const HistoryQuery& query, std::size_t offset, std::size_t limit) {
  HistoryFilter filter = Filter(query);
  filter.offset = offset;
  filter.limit = limit;
  std::optional<HistoryTrouble> trouble;
  std::vector<HistoryRow> rows;
  for (const auto& [entry, differing] : session_.HistoryRows(filter, trouble))
    rows.push_back({entry.id, messages_.HistoryTime(entry), messages_.HistoryKind(entry), differing,
                    QString::fromStdString(entry.note)});
  Tell(trouble);
  return rows;
}

bool SessionHistory::SetNote(std::int64_t entry, const QString& note) {
  auto trouble = session_.SetNote(entry, Utf8(note));
  // The trouble is copied, as the message runs after this method has returned; the Messages object
  // is held by reference and must still exist then.
  if (trouble) Later([&messages = messages_, trouble = *trouble] { messages.NoteNotKept(trouble); });
  return !trouble;
}

HistoryFilter SessionHistory::Filter(const HistoryQuery& query) const {
  HistoryFilter filter;
  filter.text = Utf8(query.text);
  // The kinds match in the words the list shows them in, not as stored.
  filter.textKinds = messages_.KindsNamedWith(query.text);
  switch (query.kind) {
    case HistoryQuery::Kind::kAll: break;
    case HistoryQuery::Kind::kRead: filter.kind = HistoryKind::kRead; break;
    case HistoryQuery::Kind::kBeforeWrite: filter.kind = HistoryKind::kBeforeWrite; break;
    case HistoryQuery::Kind::kWrite: filter.kind = HistoryKind::kWrite; break;
  }
  filter.upTo = upTo_;
  return filter;
}

void SessionHistory::Tell(const std::optional<HistoryTrouble>& trouble) {
  // The order matters: without trouble the exchange is not reached, so told_ stays clear for a
  // later failure.
  if (!trouble || std::exchange(told_, true)) return;
  Later([&messages = messages_, trouble = *trouble] { messages.HistoryUnreadable(trouble); });
}

StorySeries StoryOf(int number, const std::vector<RegisterStoryPoint>& points, const Messages& messages) {
  StorySeries series{Messages::RegisterLabel(number), {}, {}};
  series.points.reserve(points.size());
  // The few kinds are put in words once.
  std::map<std::tuple<HistoryKind, Verification::Outcome, std::optional<int>>, int> kinds;
  // Carried from point to point, so an unreadable time takes over the previous one; it is 0 until
  // a first time can be read.
  std::int64_t time = 0;
  for (const RegisterStoryPoint& point : points) {
    if (auto when = HistoryTimePoint(point.time))
      time = std::chrono::duration_cast<std::chrono::milliseconds>(when->time_since_epoch()).count();
    using Mark = StoryPoint::Mark;
    // Everything but a write is marked as a read, including the copy taken before a write. A write
    // for which a value held by the board is recorded counts as not taken.
    const Mark mark = point.kind != HistoryKind::kWrite ? Mark::kRead : point.boardHeld ? Mark::kNotTaken : Mark::kWrite;
    // The new index is the size of the list before the text is appended, so it matches the text's
    // position. Kinds met in the order A, B, A give 0, 1, 0 and two texts.
    auto [kind, added] = kinds.try_emplace({point.kind, point.outcome, point.boardHeld},
                                             static_cast<int>(series.kinds.size()));
    if (added) series.kinds << messages.StoryKind(point);
    series.points.push_back({time, messages.HistoryTime(point.time), kind->second, mark, point.value, point.boardHeld,
                             QString::fromStdString(point.note)});
  }
  return series;
}

}  // namespace vodaraded
