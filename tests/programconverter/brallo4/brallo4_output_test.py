#!/usr/bin/env python3
"""Reads converted Brallo 4 programs field by field, independently of the C++ bit code.

    brallo4_output_test.py PROBE LAYOUT_FILE

PROBE is the programconverter_brallo4_probe helper: it dumps the Brallo 4 descriptors and
converts a set of Brallo 3 programs. The dump must agree with the layout's data file; every
converted file must be a sound container whose every field lies within its range, whose
fields differ from a fresh Brallo 4 program only where the conversion writes, and whose
known values come out as the conversion defines them.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from programreader import ConvertedPrograms  # noqa: E402

MORPHS = ("", "_AT", "_Pdl", "_Whl")


def with_morphs(*names):
    return {name + morph for name in names for morph in MORPHS}


# What the conversion writes, buffer by buffer: everything else keeps the Brallo 4 default.
EFFECTS = {
    "Edt_Effects_kFx1Enable", "Edt_Effects_kFx1Type", "Edt_Effects_kFx1ClkEnable", "Edt_Effects_kFx2Enable",
    "Edt_Effects_kFx2Type", "Edt_Effects_kFx2Rate", "Edt_Effects_kDlyEnable", "Edt_Effects_kDlyClkEnable",
    "Edt_Effects_kDlyFbkPingPong", "Edt_Effects_kDlyFbkFilt", "Edt_Effects_kDlyFbkAmt", "Edt_Effects_kDlyMode",
    "Edt_Effects_kAmpEnable", "Edt_Effects_kAmpTypeNew", "Edt_Effects_kAmpTreble", "Edt_Effects_kAmpMid",
    "Edt_Effects_kAmpBass", "Edt_Effects_kRvbEnable", "Edt_Effects_kRvbType", "Edt_Effects_kRvbColor",
    "Edt_Effects_kCmpEnable", "Edt_Effects_kCmpAmt", "Edt_Effects_kCmpResponse",
} | with_morphs("Edt_Effects_kFx1RateClkDiv", "Edt_Effects_kFx1Amt", "Edt_Effects_kFx2Amt",
                "Edt_Effects_kDlyRateClkDiv", "Edt_Effects_kDlyMix", "Edt_Effects_kAmpMidFreq",
                "Edt_Effects_kAmpDrive", "Edt_Effects_kRvbAmt")
ORGAN_LAYER = {"Edt_Org_kKbZone", "Edt_Org_kOctaveShift", "Edt_Org_kSustainEnable", "Edt_Org_kModel"}
DRAWBARS = {"Edt_Org_Preset_kDb%d" % n for n in range(1, 10)}
VIBRATO_PERCUSSION = {"Edt_Org_Preset_kVibratoEnable", "Edt_Org_Preset_kB3PercEnable",
                      "Edt_Org_Preset_kB3PercHarmonic", "Edt_Org_Preset_kB3PercSpeed",
                      "Edt_Org_Preset_kB3PercLevel"}
PIANO = {"Edt_Pno_kPStickEnable", "Edt_Pno_kKbZone", "Edt_Pno_kOctaveShift", "Edt_Pno_kSustainEnable",
         "Edt_Pno_kBank", "Edt_Pno_kEntry", "Edt_Pno_kVariation", "Edt_Pno_kNameHash_Private",
         "Edt_Pno_kAcoustic", "Edt_Pno_kPedalNoise", "Edt_Pno_kKbdTouch", "Edt_Pno_kEq"}
SYNTH_LAYER = {
    "Edt_Syn_kPStickEnable", "Edt_Syn_kPitchStickRange", "Edt_Syn_kKbZone", "Edt_Syn_kOctaveShift",
    "Edt_Syn_kSustainEnable", "Edt_Syn_kArpRun", "Edt_Syn_kArpKbdSync", "Edt_Syn_kArpDir", "Edt_Syn_kArpRange",
    "Edt_Syn_kArpClkEnable", "Edt_Syn_kVoiceMode", "Edt_Syn_kGlideRate", "Edt_Syn_kOscUnison",
    "Edt_Syn_kVibMode", "Edt_Syn_kKbdHoldEnableLayer", "Edt_Syn_kMode", "Edt_Syn_kSmpNameHash_Private",
    "Edt_Ext_kModWheelEnable", "Edt_Ext_kAftertouchEnable", "Edt_Ext_kCtrlPedalEnable",
    "Edt_Ext_kSwellPedalEnable", "Edt_Ext_kSendOnLoad", "Edt_Ext_kBCValue_LSB", "Edt_Ext_kBCValue_MSB",
    "Edt_Ext_kPCValue", "Edt_Ext_kVolPedalEnable", "Edt_Ext_kEnable",
} | with_morphs("Edt_Syn_kArpRateClkDiv")
SYNTH_SOUND = {
    "Edt_Syn_kFltType", "Edt_Syn_kFltDrive", "Edt_Syn_kFltKbdTrk", "Edt_Syn_kFltEnvAmt", "Edt_Syn_kFltEnvAtk",
    "Edt_Syn_kFltEnvDcy", "Edt_Syn_kFltEnvRls", "Edt_Syn_kFltEnvVel", "Edt_Syn_kFltEnable",
    "Edt_Syn_kAmpEnvAtk", "Edt_Syn_kAmpEnvDcy", "Edt_Syn_kAmpEnvRls", "Edt_Syn_kAmpEnvVel",
    "Edt_Syn_kLFOWave", "Edt_Syn_kLFOClkEnable", "Edt_Syn_kLFODst", "Edt_Syn_kOscEnvAtk", "Edt_Syn_kOscEnvDcy",
    "Edt_Syn_kOscEnvRls", "Edt_Syn_kOscEnvVel", "Edt_Syn_kOscEnvDst", "Edt_Syn_kOscBank", "Edt_Syn_kOscCat",
    "Edt_Syn_kOscWave",
} | with_morphs("Edt_Syn_kFltRes", "Edt_Syn_kFltFreq", "Edt_Syn_kLFORateClkDiv", "Edt_Syn_kLFOAmt",
                "Edt_Syn_kOscEnvAmt", "Edt_Syn_kOscCtrl")
WRITTEN = {
    "MultiCom": {
        "Edt_Com_kTransposeEnable", "Edt_Com_kTransposeValue", "Edt_Com_kMasterClockRate", "Edt_Com_kSplitEnabled",
        "Edt_Com_kSplitEnabledLow", "Edt_Com_kSplitEnabledMid", "Edt_Com_kSplitEnabledHigh",
        "Edt_Com_kSplitWidthLow", "Edt_Com_kSplitWidthMid", "Edt_Com_kSplitWidthHigh", "Edt_Com_kSplitPosLow",
        "Edt_Com_kSplitPosMid", "Edt_Com_kSplitPosHigh", "Edt_Com_kSectionEnableOrg_I_private",
        "Edt_Com_kSectionEnablePno_I_private", "Edt_Com_kSectionEnableSyn_I_private"},
    "OrgCom": {
        "Edt_OrgCom_kLeslieRotorAngle", "Edt_OrgCom_kLeslieHornAngle", "Edt_OrgCom_kEffectsLeslieDrv",
        "Edt_OrgCom_kEffectsLeslieSpeed", "Edt_OrgCom_kOrgPStickEnable", "Edt_OrgCom_kLayerEnableOrg_I_private",
        "Edt_OrgCom_kLayerFocusOrg_I_private", "Edt_OrgCom_kVibratoTypeB3", "Edt_OrgCom_kVibratoTypeVox",
        "Edt_OrgCom_kVibratoTypeFarfisa", "Edt_OrgCom_kEffectsLeslieEnable",
    } | with_morphs("Edt_OrgCom_kLayerLevelOrgA", "Edt_OrgCom_kLayerLevelOrgB"),
    "OrgA_buf": ORGAN_LAYER, "OrgB_buf": ORGAN_LAYER,
    "OrgA_drawbar": DRAWBARS, "OrgB_drawbar": DRAWBARS,
    "OrgA_vibperc": VIBRATO_PERCUSSION, "OrgB_vibperc": VIBRATO_PERCUSSION,
    "OrgFx": EFFECTS, "PnoA_fx": EFFECTS, "PnoB_fx": EFFECTS, "SynA_fx": EFFECTS, "SynB_fx": EFFECTS,
    "PnoCom": {"Edt_PnoCom_kLayerEnablePno_I_private", "Edt_PnoCom_kLayerFocusPno_I_private",
               "Edt_PnoCom_kEffectsSectionModePno_private"}
    | with_morphs("Edt_PnoCom_kLayerLevelPnoA", "Edt_PnoCom_kLayerLevelPnoB"),
    "PnoA": PIANO, "PnoB": PIANO,
    "SynCom": {"Edt_SynCom_kLayerEnableSyn_I_private", "Edt_SynCom_kLayerFocusSyn_I_private",
               "Edt_SynCom_kKbdHoldEnableCommon", "Edt_SynCom_kEffectsSectionModeSyn_private"}
    | with_morphs("Edt_SynCom_kLayerLevelSynA", "Edt_SynCom_kLayerLevelSynB"),
    "SynA": SYNTH_LAYER, "SynB": SYNTH_LAYER, "SynC": {"Edt_Syn_kPitchStickRange"},
    "SynA_sound": SYNTH_SOUND, "SynB_sound": SYNTH_SOUND,
}


class Brallo4Output(ConvertedPrograms, unittest.TestCase):
    EXTENSION = "ub4p"
    SOURCE_EXTENSION = "ub3f"
    FORMAT = 313

    def written(self, name):
        return WRITTEN

    def expected_place(self, name, source):
        return max(source["bank"], 6), source["location"], source["category"]

    def test_known_values(self):
        values = self.values(self.program("values")["data"])
        expected = {
            ("MultiCom", "Edt_Com_kSplitPosLow"): 1,
            ("MultiCom", "Edt_Com_kSplitPosHigh"): 10,
            ("MultiCom", "Edt_Com_kTransposeValue"): -5,
            ("PnoA_fx", "Edt_Effects_kRvbAmt"): 88,
            ("SynA_fx", "Edt_Effects_kRvbAmt"): 88,
            ("PnoB_fx", "Edt_Effects_kRvbAmt"): 111,
            ("SynA_sound", "Edt_Syn_kFltRes"): 95,
            ("SynA_sound", "Edt_Syn_kLFODst"): 2,
            ("SynA_sound", "Edt_Syn_kLFOAmt"): 25,
            ("PnoB", "Edt_Pno_kOctaveShift"): -3,
            ("PnoA", "Edt_Pno_kNameHash_Private"): -998,
            ("SynB", "Edt_Syn_kMode"): 0,
            ("SynB", "Edt_Syn_kSmpNameHash_Private"): 4002,
        }
        self.assertEqual({key: values[key] for key in expected}, expected)
        self.assertEqual(self.program("values")["bank"], 6)

        older = self.values(self.program("older")["data"])
        self.assertEqual(older[("OrgFx", "Edt_Effects_kDlyRateClkDiv")], 16383)
        self.assertEqual(older[("OrgFx", "Edt_Effects_kDlyEnable")], 1)
        self.assertEqual(older[("OrgCom", "Edt_OrgCom_kLayerLevelOrgA")], 127)
        self.assertEqual(self.program("older")["bank"], 9)


if __name__ == "__main__":
    Brallo4Output.PROBE, Brallo4Output.LAYOUT_FILE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
