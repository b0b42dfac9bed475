// CSoundEnvelopeController: looping sounds ("patches") that play from an entity
// to a set of players until stopped. The controller keeps the patches that play;
// a player entering the game is added to each of them and hears them from then on.
// Volume and pitch envelopes are not kept yet: a patch plays at the volume and
// pitch it was started with.
#pragma once

#include "dlls/gameinterface/recipientfilter.h"

#include <string>
#include <vector>

class CBasePlayer;

// One looping sound of one entity and the players it plays to.
class CSoundPatch
{
public:
	CSoundPatch(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSoundName, int soundLevel);

	const char *GetName() const { return m_SoundName.c_str(); }
	bool IsPlaying() const { return m_bPlaying; }
	const CRecipientFilter &Recipients() const { return m_Filter; }

	void Start(float flVolume, float flPitch);
	void Stop();
	// A player the patch does not play to yet hears it from now on.
	void AddPlayer(CBasePlayer *pPlayer);

private:
	void Emit(CRecipientFilter &filter, int nFlags);

	CRecipientFilter m_Filter;
	int m_nEntityIndex;
	int m_nChannel;
	std::string m_SoundName;
	int m_SoundLevel;
	float m_flVolume = 0.0f;
	float m_flPitch = 0.0f;
	bool m_bPlaying = false;
};

class CSoundEnvelopeController
{
public:
	virtual ~CSoundEnvelopeController() = default;

	// A patch of the entity for the filter's players; the caller destroys it.
	virtual CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName) = 0;
	// Starts the patch (or sets a playing one to the volume and pitch).
	virtual void Play(CSoundPatch *pPatch, float flVolume, float flPitch) = 0;
	virtual void StopPatch(CSoundPatch *pPatch) = 0;
	virtual void DestroyPatch(CSoundPatch *pPatch) = 0;
	// Every playing patch, newest first, takes the player in.
	virtual void RestartForPlayer(CBasePlayer *pPlayer) = 0;

	static CSoundEnvelopeController &GetController();
};

class CSoundControllerImp final : public CSoundEnvelopeController
{
public:
	CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName) override;
	void Play(CSoundPatch *pPatch, float flVolume, float flPitch) override;
	void StopPatch(CSoundPatch *pPatch) override;
	void DestroyPatch(CSoundPatch *pPatch) override;
	void RestartForPlayer(CBasePlayer *pPlayer) override;

	int ActiveCount() const { return static_cast<int>(m_ActivePatches.size()); }

private:
	std::vector<CSoundPatch *> m_ActivePatches;
};
