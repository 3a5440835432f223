// What brennick-ctl's exit status tells a script.
#pragma once

const int ExitDone = 0;
const int ExitUsage = 1;            // a bad argument or setting file: nothing was sent
const int ExitPort = 2;             // the port cannot be opened or used
const int ExitNoAnswer = 3;         // the console did not answer
const int ExitDiffers = 4;          // the read-back differs from what was set
const int ExitDiffersFromFile = 5;  // the console is not set as the file says
// Output that cannot be written: standard output, a backup file, the log.
const int ExitOutput = 1;
// A command stopped by Ctrl-C or SIGTERM ends with 128 and the signal's
// number, as the shell reports it: StopStatus().
