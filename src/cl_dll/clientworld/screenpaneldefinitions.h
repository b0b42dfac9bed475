// The cache of in-world screen panel definitions (key-value trees read from
// the screen panel files). No screen panel reads one yet; freeing the cache is
// counted.
#pragma once

void FreeScreenPanelDefinitions();
int ScreenPanelDefinitionFrees();
