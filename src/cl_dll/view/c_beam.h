// C_Beam: the client's mirror of the server's beam entity (network class
// "CBeam", also made on the client by the name "beam"). It finds its two ends
// from its own origin, its end position and the attachments of up to ten
// entities every frame, keeps its collision bounds around the beam so that it
// is culled right, and is drawn by the beam manager through a record that
// lives only during the draw.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/view/pixelvisibility.h"
#include "game_shared/datadesc/predictiondesc.h"
#include "game_shared/effects/beamtypes.h"

class C_Beam : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Beam, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();
	PREDDESC_DECLARE();

	static constexpr int MAX_BEAM_ENTS = 10;
	// Bit of m_iEFlags that keeps the beam from being drawn.
	static constexpr int BEAM_EFLAG_HIDDEN = 0x1;

	const char *GetClientClassName() override { return "C_Beam"; }
	int DeclaredClientClassCheck() override { return 0; }
	void Spawn() override;
	void Precache() override;
	void UpdateFrameEffects() override;
	Vector WorldSpaceCenter() const override;
	bool OnPredictedEntityRemove(bool isBeingRemoved, C_BaseEntity *pPredicted) override;
	bool IsTransparent() override { return true; }
	int DrawModel(int flags) override;
	bool ShouldReceiveProjectedTextures(int) override { return false; }
	void OnDataChanged(DataUpdateType_t updateType) override;
	// Any model is taken; one that is not a sprite is reported.
	virtual void SetModel(const char *pszModelName);
	virtual int GetBeamSubType() { return 0; }

	Vector GetAbsStartPos() const;
	Vector GetAbsEndPos() const;
	// The box every resolved end point spans, relative to the absolute origin.
	void ComputeBounds(Vector &mins, Vector &maxs) const;
	// The box of the two ends stored as the collision bounds.
	void RelinkBeam();
	void SetStartEntity(C_BaseEntity *pEntity);
	void SetEndEntity(C_BaseEntity *pEntity);

	// Where attachment entity i is on its attachment i; false without the entity.
	bool AttachedEntityPosition(int i, Vector &position) const;

	int m_nBeamType = ENTBEAM_POINTS;
	int m_nBeamFlags = 0;
	int m_nNumBeamEnts = 0;
	CBaseEntityHandle m_hAttachEntity[MAX_BEAM_ENTS];
	int m_nAttachIndex[MAX_BEAM_ENTS] = {};
	int m_nHaloIndex = 0;
	float m_fHaloScale = 0.0f;
	float m_fWidth = 0.0f;
	float m_fEndWidth = 0.0f;
	float m_fFadeLength = 0.0f;
	float m_fAmplitude = 0.0f;
	float m_fStartFrame = 0.0f;
	float m_fSpeed = 0.0f;
	float m_flFrameRate = 0.0f;
	float m_flFrame = 0.0f;
	Vector m_vecEndPos{0.0f, 0.0f, 0.0f};
	CBaseEntityHandle m_hEndEntity;
	PixelVisHandle m_queryHandleHalo = 0;

private:
	// Beams leaving the local player's weapon start at the player's view model.
	void AttachWeaponBeamsToViewModel();
	bool HasViewModelEnd() const;
	bool UsesAttachments() const;
};
