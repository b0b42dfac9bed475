// One server tick, in order: the delete list, the game systems' pre-think hooks,
// the game layer's start of frame, the navigation mesh's update, the entities'
// simulation and thinks, the game systems' post-think hooks, the event queue, the
// delete list again, the per-client data update, the game rules' end-of-frame
// check, the trace report and, last, the timed events. Nothing runs while a
// saved game's entities are being restored. Lines repeated within the frame
// print folded (CFrameLineFold).
#pragma once

// The game layer's steps of the frame, installed by the server's start-up; a
// step left null is not run.
struct GameFrameLayer
{
	void (*m_pfnStartFrame)() = nullptr;
	void (*m_pfnUpdateNavigationMesh)() = nullptr;
	void (*m_pfnUpdateClientData)() = nullptr;
};
void SetGameFrameLayer(const GameFrameLayer &layer);

// In single-player alternate-tick mode a call that follows a run does nothing
// and a run takes twice the frame time, restored afterwards.
void RunGameFrame(bool simulating);
// The steps themselves, whatever the mode.
void RunFrameSteps(bool simulating);
