/*
 * Calls a generic callable once per master-data table class, passing the class as a template
 * argument and no value. Callers hand in a templated lambda such as []<class T>() and gather
 * results through its captures. The order of the calls is fixed, so the results of two walks can
 * be matched by position.
 */
#pragma once
// Every master-data table class, for tests that walk them all.
#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/masterdata/MasterData_ComebackCoinParameter.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "data/masterdata/MasterData_NpcData.h"
#include "data/masterdata/MasterData_ParameterPower.h"
#include "data/masterdata/MasterData_ParameterSpeed.h"
#include "data/masterdata/MasterData_ParameterTechnique.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/masterdata/MasterData_SkinAdsCountStep.h"
#include "data/masterdata/MasterData_SkinCoinGachaStep.h"
#include "data/masterdata/MasterData_StageData.h"

template <class F>
void ForEachTable(F&& f) {
    // The template keyword is required because F is a dependent type; without it the < would be
    // parsed as less-than.
    f.template operator()<MasterData_DailySpin>();
    f.template operator()<MasterData_Skin>();
    f.template operator()<MasterData_SkinAdsCountStep>();
    f.template operator()<MasterData_SkinCoinGachaStep>();
    f.template operator()<MasterData_Gimmick>();
    f.template operator()<MasterData_ComebackCoinParameter>();
    f.template operator()<MasterData_ParameterSpeed>();
    f.template operator()<MasterData_ParameterPower>();
    f.template operator()<MasterData_ParameterTechnique>();
    f.template operator()<MasterData_StageData>();
    f.template operator()<MasterData_BonusLevelData>();
    f.template operator()<MasterData_NpcData>();
}
