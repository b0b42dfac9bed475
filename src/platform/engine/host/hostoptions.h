// The host's check of numeric options that take no negative value: -netloss,
// -netdelay, -maxplayers, -clientframetime and -seed. A negative value looks like an
// option of its own ("-5"), so their readers would find the option without a
// value and take its default in silence. Each such option is refused here with
// one line, before anything reads the command line, and leaves it together
// with its value: the readers then take the default without a word.
#pragma once

class CCommandLine;

void RefuseNegativeOptionValues(CCommandLine &commandLine);
