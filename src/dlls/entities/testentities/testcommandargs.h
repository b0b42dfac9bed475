// The words of the developer test command being run, read from the engine, and
// strict readers of their numbers: a word that is not wholly a number is refused,
// so that a command can print its usage instead of acting on a guess.
#pragma once

// The number of words, the command's own name included.
int TestCommandArgCount();
// Word i, or "" past the last one.
const char *TestCommandArg(int i);

// False for an empty word, trailing text or a value outside the int range.
bool ParseTestInt(const char *pszWord, int &value);
// False for an empty word, trailing text, or a value that is not finite.
bool ParseTestFloat(const char *pszWord, float &value);
