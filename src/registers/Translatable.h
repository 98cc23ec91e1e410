#pragma once

// Marks a text that the core defines for the user to read (a register's
// label, a flag's caption): the core keeps it as it is, and the window
// looks it up in its catalog under `context`. lupdate takes this macro as
// QT_TRANSLATE_NOOP, so the core needs no Qt.
#define VODARADED_TR_NOOP(context, text) text
