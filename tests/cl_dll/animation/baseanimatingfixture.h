// BaseAnimatingTest: client animated entities over the fake model table of the
// entity tests, whose studio model is a small model built in memory: one bone,
// a looping "idle", a non-looping "once", a looping "events" sequence with
// client events, a snapping "snap", a "mouth" pose parameter from -10 to 30
// and two attachments, "eyes" and "muzzle" (more on request, all on the root
// bone). Every animation lasts 1 s.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"

#include "game_shared/studio/studioimagebuilder.h"
#include "cl_dll/animation/c_baseanimating.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiosequence.h"

#include <string>
#include <utility>
#include <vector>

namespace baseanimatingtest
{
using namespace baseentitytest;

constexpr int kIdle = 0;
constexpr int kOnce = 1;
constexpr int kEvents = 2;
constexpr int kSnap = 3;
// Sequence flags of the model records.
constexpr int kLooping = 0x1;
constexpr int kSnapFlag = 0x2;

class CAnimatingModelInfo : public CFakeModelInfo
{
public:
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *) override { return m_pHeader; }
	const char *GetModelKeyValueText(const modeldata_t *) const override { return m_pszKeyValues; }
	const char *GetCollisionText(const modeldata_t *) const override { return m_pszCollisionText; }
	StudioHeader_t *m_pHeader = nullptr;
	const char *m_pszKeyValues = nullptr;
	const char *m_pszCollisionText = nullptr;
};

// An animated entity that keeps the events it fires instead of acting on them.
class CRecordingAnimating : public C_BaseAnimating
{
public:
	void FireEvent(const Vector &origin, const QAngle &angles, int event, const char *pszOptions) override
	{
		if (m_bRecordOnly)
			m_Fired.push_back(event);
		else
			C_BaseAnimating::FireEvent(origin, angles, event, pszOptions);
	}
	void ProcessMuzzleFlashEvent() override { ++m_nMuzzleFlashes; }

	bool m_bRecordOnly = true;
	std::vector<int> m_Fired;
	int m_nMuzzleFlashes = 0;
};

inline CStudioImage BuildAnimatingModel(int attachments = 2)
{
	CStudioImageBuilder builder("models/box.mdl");
	builder.AddBone("root", -1);
	const int still = builder.AddAnimation("still", 11, 10.0f);
	builder.AddSequence("idle", {still}, 1, 1, kLooping);
	builder.AddSequence("once", {still});
	const int events = builder.AddSequence("events", {still}, 1, 1, kLooping);
	builder.AddEvent(events, 0.0f, 5010, "start");
	builder.AddEvent(events, 0.5f, 5020, "middle");
	builder.AddEvent(events, 0.97f, 5030, "late");
	builder.AddEvent(events, 0.6f, 4999, "server");
	builder.AddSequence("snap", {still}, 1, 1, kLooping | kSnapFlag);
	builder.AddPoseParameter("mouth", -10.0f, 30.0f);
	builder.AddAttachment("eyes", 0);
	builder.AddAttachment("muzzle", 0);
	for (int i = 2; i < attachments; ++i)
		builder.AddAttachment("attachment" + std::to_string(i), 0);
	return builder.Build();
}

class BaseAnimatingTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_Image = BuildAnimatingModel();
		m_AnimModelInfo.m_pHeader = &m_Image.Header();
		g_pModelInfo = &m_AnimModelInfo;
		m_Globals.m_flFrameTime = 0.1f;
	}

	// A networked animated entity drawn with the built model.
	template <class T = C_BaseAnimating> T *Animated(int index)
	{
		T *pEntity = Networked<T>(index);
		pEntity->SetModelIndex(kStudioModel);
		return pEntity;
	}

	// Sets a sequence's fade-in and fade-out times.
	void SetFades(int sequence, float fadeIn, float fadeOut)
	{
		auto &desc = const_cast<StudioSequence_t &>(m_Image.Header().SequenceDesc(sequence));
		desc.m_flFadeInTime = fadeIn;
		desc.m_flFadeOutTime = fadeOut;
	}

	// Places an attachment at that offset from the root bone, axes unturned.
	void PlaceAttachment(int attachment, const Vector &offset)
	{
		Matrix3x4 &local = const_cast<StudioAttachment_t &>(m_Image.Header().AttachmentDesc(attachment)).m_matLocal;
		SetIdentityMatrix3x4(local);
		SetMatrixColumn(offset, 3, local);
	}

	CStudioImage m_Image;
	CAnimatingModelInfo m_AnimModelInfo;
};
} // namespace baseanimatingtest
