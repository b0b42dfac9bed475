// Draws from the engine's random stream, or the platform's before the client has
// the engine's: the numbers effects use, apart from the stream prediction seeds.
#pragma once

float EngineRandomFloat(float minValue, float maxValue);
int EngineRandomInt(int minValue, int maxValue);
