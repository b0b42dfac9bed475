// C_QDTVCamera: the camera of a relay-TV viewer, which follows the director's
// shots from the game events it hears. This first form registers and removes
// its game-event listener and keeps the last event's name.
#pragma once

#include "interfaces/igameevents.h"

#include <string>

class C_QDTVCamera final : public IGameEventListener
{
public:
	C_QDTVCamera() = default;
	~C_QDTVCamera() { RemoveListener(); }
	C_QDTVCamera(const C_QDTVCamera &) = delete;
	C_QDTVCamera &operator=(const C_QDTVCamera &) = delete;

	// Listens to the game events that reach the client.
	void Init();
	void RemoveListener();
	bool IsListening() const { return m_pListeningTo != nullptr; }
	const std::string &LastEvent() const { return m_LastEvent; }

	void FireGameEvent(IGameEvent *pEvent) override;

private:
	IGameEventManager *m_pListeningTo = nullptr;
	std::string m_LastEvent;
};

C_QDTVCamera &QDTVCamera();
