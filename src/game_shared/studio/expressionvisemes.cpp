/*
 * Adds the mouth shape of one phoneme to an array of controller values, mixing weak, normal and
 * strong expression classes by emphasis. AddViseme first sets up all classes, then
 * ComputeBlendedSetting gives them their amounts, and each valid class with a nonzero amount adds
 * its weights. A class takes its setting from its base file, unless the model's override file has
 * one of the same name. File lookups are remembered in the classes, which therefore have to be
 * kept between calls.
 */
#include "game_shared/studio/expressionvisemes.h"

#include "game_shared/studio/expressionfile.h"

#include <cstdio>
#include <cstring>

namespace
{
void InitPhonemeClass(PhonemeClass_t &phonemeClass, const char *pszName, bool bRequired)
{
	phonemeClass = PhonemeClass_t();
	std::snprintf(phonemeClass.m_szName, sizeof(phonemeClass.m_szName), "%s", pszName);
	phonemeClass.m_bRequired = bRequired;
}

// Looks the class's files up on first use and finds the phoneme's expression;
// false when a required class has none.
bool SetupPhonemeClass(PhonemeClass_t &phonemeClass, IVisemeFileSource &files, const char *pszModelBaseName,
					   int phonemeCode)
{
	// These three results belong to one phoneme and are reset on each call, while the files found
	// earlier stay.
	phonemeClass.m_bValid = false;
	phonemeClass.m_flAmount = 0.0f;
	phonemeClass.m_nExpression = -1;
	if (!phonemeClass.m_bBaseLookedUp)
	{
		// The flag is set whatever the lookup returns, so a missing file is not searched for again
		// with every phoneme.
		phonemeClass.m_bBaseLookedUp = true;
		phonemeClass.m_Base = files.FindVisemeFile(phonemeClass.m_szName);
	}
	if (phonemeClass.m_Base.m_pImage)
		phonemeClass.m_nExpression = CExpressionFileView(phonemeClass.m_Base.m_pImage).SettingForPhoneme(phonemeCode);
	if (phonemeClass.m_bRequired && phonemeClass.m_nExpression < 0)
		return false;
	phonemeClass.m_bValid = phonemeClass.m_nExpression >= 0;
	if (!phonemeClass.m_bOverrideLookedUp)
	{
		phonemeClass.m_bOverrideLookedUp = true;
		char szOverride[2 * PHONEME_CLASS_NAME_SIZE + 2];
		std::snprintf(szOverride, sizeof(szOverride), "%s/%s", pszModelBaseName ? pszModelBaseName : "",
					  phonemeClass.m_szName);
		phonemeClass.m_Override = files.FindVisemeFile(szOverride);
	}
	return true;
}

void AddClassExpression(const PhonemeClass_t &phonemeClass, float weight, float *pValues, int nValues)
{
	const CExpressionFileView base(phonemeClass.m_Base.m_pImage);
	const int setting = ResolveExpressionSetting(base, phonemeClass.m_nExpression);
	if (setting < 0)
		return;
	const float scale = weight * phonemeClass.m_flAmount;
	if (phonemeClass.m_Override.m_pImage)
	{
		const CExpressionFileView overrideFile(phonemeClass.m_Override.m_pImage);
		// The override is matched by the name of the resolved setting, not of the group that led
		// to it. Once a match exists the base is left out, even if the match resolves to nothing.
		const int overridden = overrideFile.FindSetting(base.Setting(setting)->Name());
		if (overridden >= 0)
		{
			AddExpressionSetting(phonemeClass.m_Override, ResolveExpressionSetting(overrideFile, overridden), scale,
								 pValues, nValues);
			return;
		}
	}
	AddExpressionSetting(phonemeClass.m_Base, setting, scale, pValues, nValues);
}
} // namespace

void InitPhonemeClasses(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT])
{
	InitPhonemeClass(classes[PHONEME_CLASS_WEAK], "phonemes_weak", false);
	InitPhonemeClass(classes[PHONEME_CLASS_NORMAL], "phonemes", true);
	InitPhonemeClass(classes[PHONEME_CLASS_STRONG], "phonemes_strong", false);
}

// Sets only the amounts that take part, so it relies on SetupPhonemeClass having zeroed the rest.
void ComputeBlendedSetting(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], float emphasis)
{
	PhonemeClass_t &normal = classes[PHONEME_CLASS_NORMAL];
	if (emphasis > 0.6f)
	{
		PhonemeClass_t &strong = classes[PHONEME_CLASS_STRONG];
		if (strong.m_bValid)
		{
			// At emphasis 0.8, s is 0.5, so normal gets 0.6 and strong 0.5; at 1 only strong
			// remains.
			const float s = (1.0f - emphasis) / 0.4f;
			normal.m_flAmount = 1.2f * s;
			strong.m_flAmount = 1.0f - s;
		}
		else
		{
			normal.m_flAmount = 1.2f;
		}
	}
	else if (emphasis < 0.4f)
	{
		PhonemeClass_t &weak = classes[PHONEME_CLASS_WEAK];
		if (weak.m_bValid)
		{
			// At emphasis 0.2, w is 0.5, so normal gets 0.4 and weak 0.5; at 0 only weak remains.
			const float w = (0.4f - emphasis) * 2.5f;
			normal.m_flAmount = 0.8f * (1.0f - w);
			weak.m_flAmount = w;
		}
		else
		{
			normal.m_flAmount = 0.8f;
		}
	}
	else
	{
		// Runs from 0.8 at emphasis 0.4 to 1.2 at 0.6, meeting the normal amounts of the
		// neighbouring branches without a jump.
		normal.m_flAmount = 2.0f * emphasis;
	}
}

int ResolveExpressionSetting(const CExpressionFileView &file, int setting)
{
	// A chain longer than the file's settings has gone round in a circle.
	for (int steps = 0; steps <= file.SettingCount(); ++steps)
	{
		const ExpressionSetting *pSetting = file.Setting(setting);
		if (!pSetting)
			return -1;
		if (!pSetting->IsGroup())
			return setting;
		const int picked = pSetting->m_nPicked;
		// ValidateExpressionFile does not test m_nPicked, so its range is tested here; an empty
		// group fails for any pick.
		if (picked < 0 || picked >= pSetting->m_nCount)
			return -1;
		setting = file.Entries(*pSetting)[picked].m_nSetting;
	}
	return -1;
}

void AddExpressionSetting(const VisemeFile_t &file, int setting, float scale, float *pValues, int nValues)
{
	if (!file.m_pImage)
		return;
	const CExpressionFileView view(file.m_pImage);
	const ExpressionSetting *pSetting = view.Setting(setting);
	if (!pSetting || pSetting->IsGroup())
		return;
	const ExpressionWeight *pWeights = view.Weights(*pSetting);
	for (int i = 0; i < pSetting->m_nCount; ++i)
	{
		const int controller = pWeights[i].m_nController;
		if (controller < 0 || controller >= view.ControllerCount())
			continue;
		// Local controller numbers mean nothing to the value array until this table translates
		// them. Without a table, or with an index outside the array, the weight is skipped.
		const int index = file.m_pValueIndex ? file.m_pValueIndex[controller] : -1;
		if (index >= 0 && index < nValues)
			pValues[index] += scale * pWeights[i].m_flWeight;
	}
}

void AddViseme(PhonemeClass_t (&classes)[PHONEME_CLASS_COUNT], IVisemeFileSource &files,
			   const char *pszModelBaseName, float emphasis, int phonemeCode, float weight, float *pValues,
			   int nValues)
{
	// Every class is set up before any is blended, because the blend depends on which are valid.
	// If the required class has no expression, the return leaves pValues unchanged.
	for (PhonemeClass_t &phonemeClass : classes)
	{
		if (!SetupPhonemeClass(phonemeClass, files, pszModelBaseName, phonemeCode))
			return;
	}
	ComputeBlendedSetting(classes, emphasis);
	for (const PhonemeClass_t &phonemeClass : classes)
	{
		if (phonemeClass.m_bValid && phonemeClass.m_flAmount != 0.0f)
			AddClassExpression(phonemeClass, weight, pValues, nValues);
	}
}
