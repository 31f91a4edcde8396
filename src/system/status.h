// The exit statuses of every mode behind options.
#ifndef VERSECHECK_SYSTEM_STATUS_H
#define VERSECHECK_SYSTEM_STATUS_H

// As diff has them: nothing found, something found, trouble.
enum Status : int { clean = 0, faulty = 1, trouble = 2 };

#endif
