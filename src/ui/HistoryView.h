#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/HistoryDialog.h"
#include "dialogs/StorySeries.h"
#include "session/BoardSession.h"
#include "ui/Messages.h"

namespace vodaraded {

// Text as the core keeps it.
std::string Utf8(const QString& text);

// The History dialog's rows from the session, in the window's words, as
// the history stood when the dialog opened: what others record meanwhile
// does not shift the rows under the user's eyes.
class SessionHistory final : public HistorySource {
 public:
  SessionHistory(BoardSession& session, Messages& messages, QObject* window);

  std::size_t Count(const HistoryQuery& query) override;
  std::vector<HistoryRow> Rows(const HistoryQuery& query, std::size_t offset, std::size_t limit) override;
  bool SetNote(std::int64_t entry, const QString& note) override;

 private:
  HistoryFilter Filter(const HistoryQuery& query) const;
  // Once a dialog: every page read would say it again.
  void Tell(const std::optional<HistoryTrouble>& trouble);
  // The rows are read while the list paints, and a note is kept while its
  // editor closes: a box there would take the focus from under them, so
  // it comes once they are done.
  template <typename Say>
  void Later(Say say) {
    QMetaObject::invokeMethod(window_, std::move(say), Qt::QueuedConnection);
  }

  BoardSession& session_;
  Messages& messages_;
  QObject* window_;
  std::int64_t upTo_ = 0;
  bool told_ = false;
};

// A register's story as the chart shows it, in the window's words. An
// entry whose time cannot be read (an old history's, damaged) stands at
// the time of the one before.
StorySeries StoryOf(int number, const std::vector<RegisterStoryPoint>& points, const Messages& messages);

}  // namespace vodaraded
