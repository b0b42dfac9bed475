// Fog of the world and of the 3-D sky box, from the local player's fog
// records or, under "fog_override", the "fog_*" variables; set on the
// material system before world passes and switched off after each scene.
#pragma once

float GetWorldFogStart();
float GetWorldFogEnd();
bool IsWorldFogEnabled();
// Red, green and blue, 0 .. 1; left as it was without a local player.
void GetWorldFogColor(float *pflColor);
float GetSkyboxFogStart();
float GetSkyboxFogEnd();
bool IsSkyboxFogEnabled();
void GetSkyboxFogColor(float *pflColor);

void EnableWorldFog();
void EnableSkyboxFog();
void DisableFog();
