// C_World: the client's world object, created at the end of the client's
// start-up and deleted at its shutdown. This first form carries nothing.
#pragma once

class C_World
{
};

void CreateClientWorld();
void DestroyClientWorld();
// Null outside the client's start-up and shutdown.
C_World *GetClientWorld();
