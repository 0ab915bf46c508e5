// Short runs of the engine that do not explore: the record check (--check), the CIF conversion
// (--cif) and the options an engine program accepts. Each runs the engine as a process in a
// scratch directory of its own, so that an engine without the option (which would read the
// INPUT.IN of its working directory and explore it) finds nothing to read there.
#ifndef DRAVO_FRONTEND_PROCESS_ENGINE_TOOLS_H
#define DRAVO_FRONTEND_PROCESS_ENGINE_TOOLS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The engine's verdict on an INPUT.IN text.
struct CheckVerdict {
  enum class State { Valid, Invalid, Unavailable };
  State state = State::Unavailable;
  int records = 0;
  int record = 0;    // 1-based record at fault, 0 for none
  int error = 0;     // the engine's error number
  QString message;   // the detail line of the error
  int position = 0;  // 1..19 value at fault, 0 for none
  QString field;     // the engine's name of that value
  QString value;     // its text
  QStringList notes; // what the engine says of records it reads (values it does not read)
  QString why;       // for Unavailable: why no verdict could be had
};

// Runs `engine --check` with the text on standard input (a few milliseconds); waits at most
// timeoutMs.
CheckVerdict checkInput(const QString &enginePath, const QByteArray &inputText, int timeoutMs);

// Reads the JSON object that --check prints.
CheckVerdict parseCheckVerdict(const QByteArray &json);

// `engine --cif FILE`: the INPUT.IN text it writes, its notes and the "space group: " line.
struct CifImport {
  bool ok = false;
  QString inputText;     // title line and one record
  QString spaceGroup;    // the text after "space group: "
  QStringList notes;     // the other lines of standard error
  QString failure;       // why it failed, in plain words, when !ok
  QStringList blocks;    // when the file holds several structures: their data blocks
};
// block: the data block to read (--block), empty for the file's only structure.
CifImport importCif(const QString &enginePath, const QString &cifPath, const QString &block,
                    int timeoutMs);

// The options of a run the engine program accepts. An unknown option ends the engine with the
// bad-command-line status before it reads anything; a known one (or an engine that ignores
// options) ends with the status of a missing INPUT.IN.
struct EngineOptions {
  bool progress = false;
  bool twinCif = false;
};
EngineOptions probeEngineOptions(const QString &enginePath);

#endif
