// The running number the point-template code puts into the unique names of
// template instances ("&0000" and on), 0 at load.
#pragma once

int GetTemplateInstanceCounter();
// Steps the number on; it returns to 0 at 10000, the first number the four
// digits of the name pattern cannot hold. Answers that limit.
int AdvanceTemplateInstanceCounter();
// Sets the number (a restored game's); one outside 0 ... 9999 becomes 0.
void SetTemplateInstanceCounter(int counter);
