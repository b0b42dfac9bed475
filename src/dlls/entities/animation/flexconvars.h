// The console variable the facial flex code and flex-talking actors read:
// "flex_talk", a sentence to speak (-1 the next numbered one), "0" for none.
#pragma once

class ConVar;

extern ConVar flex_talk;
// "flex_expression": controller names to raise, "+N" a built-in expression,
// "-" none, "?" lists the controllers.
extern ConVar flex_expression;
