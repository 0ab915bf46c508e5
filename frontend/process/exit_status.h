// The exit statuses of the engine and what each means for the user.
#ifndef DRAVO_FRONTEND_PROCESS_EXIT_STATUS_H
#define DRAVO_FRONTEND_PROCESS_EXIT_STATUS_H

enum class EngineExit : int {
  Completed = 0,          // every record processed
  FileFailure = 1,        // no INPUT.IN, a report that cannot be written, an internal failure
  RecordFailed = 2,       // a record failed an input check; the report says which
  CapacityExceeded = 3,   // the search capacity was exceeded
  BadCommandLine = 64,    // unknown option or bad value
};

#endif
