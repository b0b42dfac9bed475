// FlexFaceTest: the scene fixture for the entities that make their own faces
// (the flex test cycler and the face-test actor): the flex console variables
// and the sentence lookup put back after each test, and such an entity
// spawned on a model.
#pragma once

#include "flexscenefixture.h"

#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/entities/animation/flexconvars.h"
#include "ostrum1/convar/convar.h"

namespace flexscenetest
{
class FlexFaceTest : public FlexSceneTest
{
protected:
	void TearDown() override
	{
		flex_expression.SetValue("-");
		flex_talk.SetValue("0");
		SetSentenceLookup(nullptr);
		FlexSceneTest::TearDown();
	}
	// An entity of the class under that name, given the model and spawned.
	template <class T> T *SpawnFace(const char *pszClassName, const char *pszName, const char *pszModel)
	{
		auto *pFace = static_cast<T *>(Create(pszClassName, pszName));
		pFace->KeyValue("model", pszModel);
		pFace->Spawn();
		return pFace;
	}
};
} // namespace flexscenetest
