#include <QDialog>
#include <cstdlib>
#include <vector>

#include "dialogs/StorySeries.h"

// A chart module of another version, as a package upgraded under a running
// program leaves it: its chart must never be asked for.
extern "C" Q_DECL_EXPORT const char* vodaraded_chart_version() { return "0.0.1-other"; }
extern "C" Q_DECL_EXPORT QDialog* vodaraded_register_chart(std::vector<vodaraded::StorySeries>*, QWidget*) {
  std::abort();
}
