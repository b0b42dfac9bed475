// The scene-file cache: compiled choreography scenes kept between runs. The
// server prepares it at start-up and writes it back at shutdown when it changed.
// No scene entity compiles scenes yet, so the cache holds none: preparing it
// always succeeds and shutdown has nothing to write.
#pragma once

// False when the cache cannot be prepared; the server does not start then.
bool SceneFileCache_Init();
// Writes the cache when scenes were added since it was prepared.
void SceneFileCache_Shutdown();
