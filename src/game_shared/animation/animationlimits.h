// The sizes the animated entity's network tables carry, the same on both sides
// so that the server's tables and the client's receive tables pair.
#pragma once

// Pose parameters of a model.
constexpr int MAXSTUDIOPOSEPARAM = 24;
// Bone controllers of a model.
constexpr int MAXSTUDIOBONECTRLS = 4;
// Overlay layers sent to the client.
constexpr int MAX_OVERLAYS = 15;
// Bits of an animation's sequence number and of its cycle on the network.
constexpr int NUM_SEQUENCE_BITS = 10;
constexpr int NUM_CYCLE_BITS = 15;
