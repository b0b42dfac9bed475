// Client animated entities on small studio models compiled from description
// texts in memory: the fixture's model table answers the compiled model's
// header for its studio model, and the clock can be moved on by frames.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"

#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"
#include "modelcompiler/modeldescreader.h"
#include "modelcompiler/modeldesctree.h"
#include "modelcompiler/studioimagewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animationtest
{
using baseentitytest::kStudioModel;

class CStudioModelInfo : public baseentitytest::CFakeModelInfo
{
public:
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *pModel) override
	{
		return pModel == GetModel(kStudioModel) && !m_Image.empty() ? reinterpret_cast<StudioHeader_t *>(m_Image.data())
																	 : nullptr;
	}
	std::vector<unsigned char> m_Image;
};

class AnimationModelTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pModelInfo = &m_StudioModels;
		m_Globals.m_flFrameTime = 0.015f;
	}

	// Compiles the description as the studio model of the table; false with a failure otherwise.
	bool UseModel(const std::string &text)
	{
		ModelDescNode_t root;
		ModelDesc_t desc;
		int nLine = 0;
		std::string error;
		if (!ReadModelDescTree(text, root, nLine, error) || !ReadModelDesc(root, desc, nLine, error))
		{
			ADD_FAILURE() << nLine << ": " << error;
			return false;
		}
		m_StudioModels.m_Image = WriteStudioImage(desc).m_Bytes;
		return true;
	}
	StudioHeader_t *Header() { return reinterpret_cast<StudioHeader_t *>(m_StudioModels.m_Image.data()); }

	// A networked entity of the class on the studio model.
	template <class T> T *OnModel(int index = 5)
	{
		T *pEntity = Networked<T>(index);
		pEntity->SetModelIndex(kStudioModel);
		return pEntity;
	}

	CStudioModelInfo m_StudioModels;
};
} // namespace animationtest
