#!/usr/bin/env python3
"""Reads converted Lunder 6 programs field by field, independently of the C++ bit code, and
checks every field against a model of the conversions written for this test.

    lunder6_output_test.py PROBE LAYOUT_FOLDER

PROBE is the programconverter_lunder6_probe helper: it dumps the Lunder 6 descriptors and
converts a set of Ostra 2 and Lunder 5 programs through the conversion entry. LAYOUT_FOLDER
holds the layouts' data files, from which the sources are read.
"""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from programreader import ConvertedPrograms, read_layout_file, read_program, values  # noqa: E402

LAYOUT_FOLDER = None


def single(value):
    """The value rounded to single precision."""
    return struct.unpack("f", struct.pack("f", value))[0]


def decay_release(value):
    """Lunder 6 decay and release of a decay setting -60..-1."""
    k = -value
    if k <= 4:
        time = value - 7
    elif k == 5:
        time = -11
    elif k <= 7:
        time = -12
    elif k <= 55:
        time = value - 5
    else:
        time = -60
    return (60 + value) * 127 // 60, min(2 * time + 120, 59)


LUNDER5_RELEASE = [None, 5, 11, 17, 20, 25, 28, 32, 34, 37, 39, 41, 42, 44, 46, 48, 49, 50, 52, 53, 55, 56, 57,
                   58, 60, 61, 62, 63, 64, 66, 67, 69, 70, 71, 72, 74, 75, 77, 78, 80, 80, 81, 82, 83, 84, 86,
                   87, 89, 91, 93, 96, 98, 99, 102, 105, 107, 110, 112, 115, 123, 127]


def envelope(value, release_setting):
    """(decay, release) of a combined setting; None when it has none."""
    if value == 0:
        return 127, 59
    if value > 60 or value < -60:
        return None
    if value > 0:
        return 127, release_setting(value)
    return decay_release(value)


OSTRA2_COPIES = {
    "MultiCom": ["Edt_Com_kSplitEnable", "Edt_Com_kSplitWidth", "Edt_Com_kTransposeEnable",
                 "Edt_Com_kTransposeValue", "Edt_Com_kEffectsEqGlobal", "Edt_Com_kEffectsDlyGlobal",
                 "Edt_Com_kEffectsCmpGlobal", "Edt_Com_kEffectsRvbPerLayer", "Edt_Com_kEffectsRvbEnable",
                 "Edt_Com_kEffectsRvbColor", "Edt_Com_kEffectsRvbType", "Edt_Com_kEffectsRvbPreDelay",
                 "Edt_Com_kEffectsRvbChorale"],
    "PnoCom": ["Edt_PnoCom_kLayerFocus_private", "Edt_PnoCom_kLayerEnable_private"],
    "SynCom": ["Edt_SynCom_kLayerFocus_private", "Edt_SynCom_kLayerEnable_private"],
}
for _piano in ("PnoA", "PnoB"):
    OSTRA2_COPIES[_piano] = [
        "Edt_Pno_kLayerLevel", "Edt_Pno_kKbdZone", "Edt_Pno_kOctaveShift", "Edt_Pno_kSustainPedalEnable",
        "Edt_Pno_kVolumePedalEnable", "Edt_Pno_kBank", "Edt_Pno_kEntry", "Edt_Pno_kVariation",
        "Edt_Pno_kNameHash_Private", "Edt_Pno_kPedalNoise", "Edt_Pno_kKbdTouch", "Edt_Pno_kUnison",
        "Edt_Pno_kDynComp", "Edt_Pno_kEq"]
for _synth in ("SynA", "SynB"):
    OSTRA2_COPIES[_synth] = [
        "Edt_Syn_kLayerLevel", "Edt_Syn_kSmpId", "Edt_Syn_kSmpNameHash_Private", "Edt_Syn_kKbdZone",
        "Edt_Syn_kOctaveShift", "Edt_Syn_kSustainPedalEnable", "Edt_Syn_kVolumePedalEnable",
        "Edt_Syn_kVibratoButtonEnable", "Edt_Syn_kVibMode", "Edt_Syn_kVibDly_obsolete", "Edt_Syn_kVoiceMode",
        "Edt_Syn_kGlideRate", "Edt_Syn_kOscUnison", "Edt_Syn_kAmpEnvAtk", "Edt_Syn_kDynamics",
        "Edt_Syn_kVibRate", "Edt_Syn_kVibAmt", "Edt_Syn_kVibDly"]
for _effects in ("PnoFxA", "PnoFxB", "SynFxA", "SynFxB"):
    OSTRA2_COPIES[_effects] = [
        "Edt_Effects_kFx1Enable", "Edt_Effects_kFx1Rate", "Edt_Effects_kFx1Amt", "Edt_Effects_kFx1Type",
        "Edt_Effects_kFx1PedalEnable", "Edt_Effects_kFx2Enable", "Edt_Effects_kFx2Rate", "Edt_Effects_kFx2Amt",
        "Edt_Effects_kFx2Type", "Edt_Effects_kFx2Mono", "Edt_Effects_kEqEnable", "Edt_Effects_kEqTreble",
        "Edt_Effects_kEqMid", "Edt_Effects_kEqBass", "Edt_Effects_kEqMidFreq", "Edt_Effects_kDlyEnable",
        "Edt_Effects_kDlyRate", "Edt_Effects_kDlyMix", "Edt_Effects_kDlyPingPong", "Edt_Effects_kDlyFltType",
        "Edt_Effects_kDlyFeedback", "Edt_Effects_kDlyFlam", "Edt_Effects_kAmpEnable", "Edt_Effects_kAmpDrive",
        "Edt_Effects_kAmpType", "Edt_Effects_kAmpAltTone", "Edt_Effects_kCmpEnable", "Edt_Effects_kCmpAmt",
        "Edt_Effects_kRvbAmt"]


def ostra2_model(source, version):
    """What an Ostra 2 program of the format version becomes; None when it fails."""
    s = dict(source)
    if version == 0:
        for synth in ("SynA", "SynB"):
            older = s[(synth, "Edt_Syn_kVibDly_obsolete")]
            s[(synth, "Edt_Syn_kVibDly")] = {0: 2, 1: 7, 2: 12, 3: 20}.get(older, 7)
    if version <= 1:
        for effects in ("PnoFxA", "PnoFxB", "SynFxA", "SynFxB"):
            x = single(s[(effects, "Edt_Effects_kRvbAmt")] / 127)
            s[(effects, "Edt_Effects_kRvbAmt")] = int(single(single(x * x) * 127))
    e = {(buffer, name): s[(buffer, name)] for buffer, names in OSTRA2_COPIES.items() for name in names}
    e[("MultiCom", "Edt_Com_kSplitPosition")] = min(s[("MultiCom", "Edt_Com_kSplitPosition")], 8)
    e[("MultiCom", "Edt_Com_kFxEnable")] = 1
    e[("MultiCom", "Edt_Com_kFxSectionFocus_private")] = 1
    e[("PnoCom", "Edt_PnoCom_kEffectsSectionModePno_private")] = 0
    e[("SynCom", "Edt_SynCom_kEffectsSectionModeSyn_private")] = 0
    for piano in ("PnoA", "PnoB"):
        e[(piano, "Edt_Pno_kAcoustic")] = 1
    for synth in ("SynA", "SynB"):
        env = envelope(s[(synth, "Edt_Syn_kAmpEnvDcyRls")], lambda v: v * 127 // 60)
        if env is None:
            return None
        e[(synth, "Edt_Syn_kAmpEnvDecay")], e[(synth, "Edt_Syn_kAmpEnvRelease")] = env
    return e


def lunder5_model(s):
    """What a Lunder 5 program becomes; None when it fails."""
    e = {}
    m = lambda name: s[("MultiCom", name)]  # noqa: E731
    e[("PnoCom", "Edt_PnoCom_kLayerEnable_private")] = m("Edt_Com_kSlotPnoEnable")
    e[("PnoCom", "Edt_PnoCom_kLayerFocus_private")] = m("Edt_Com_kSlotPnoFocus")
    e[("SynCom", "Edt_SynCom_kLayerEnable_private")] = m("Edt_Com_kSlotSynEnable")
    e[("SynCom", "Edt_SynCom_kLayerFocus_private")] = m("Edt_Com_kSlotSynFocus")
    e[("MultiCom", "Edt_Com_kSplitPosition")] = min(m("Edt_Com_kSplPos") + 1, 8)
    e[("MultiCom", "Edt_Com_kSplitWidth")] = m("Edt_Com_kSplWidth")
    e[("MultiCom", "Edt_Com_kSplitEnable")] = 1 if m("Edt_Com_kSplMode") == 1 else 0
    zones = {0: 0, 1: 2, 2: 1, 3: 1}

    for target, source in (("PnoA", "PianoA"), ("PnoB", "PianoB")):
        for to, frm in (("Edt_Pno_kLayerLevel", "Edt_Pno_kLevel"), ("Edt_Pno_kOctaveShift", "Edt_Pno_kOctaveShift"),
                        ("Edt_Pno_kBank", "Edt_Pno_kBank"), ("Edt_Pno_kEntry", "Edt_Pno_kEntry"),
                        ("Edt_Pno_kVariation", "Edt_Pno_kVariation"),
                        ("Edt_Pno_kNameHash_Private", "Edt_Pno_kNameHash_Private"),
                        ("Edt_Pno_kSustainPedalEnable", "Edt_Pno_kSustainEnable"),
                        ("Edt_Pno_kVolumePedalEnable", "Edt_Pno_kControlEnable"),
                        ("Edt_Pno_kAcoustic", "Edt_Pno_kAcoustic"), ("Edt_Pno_kKbdTouch", "Edt_Pno_kKbdTouch"),
                        ("Edt_Pno_kPedalNoise", "Edt_Pno_kPedalNoise"), ("Edt_Pno_kDynComp", "Edt_Pno_kDynComp_revB")):
            e[(target, to)] = s[(source, frm)]
        e[(target, "Edt_Pno_kKbdZone")] = zones[s[(source, "Edt_Pno_kKbZone")]]
        timbre = s[(source, "Edt_Pno_kTimbre")]
        e[(target, "Edt_Pno_kEq")] = timbre if 0 <= timbre <= 7 else 0

    for target, source in (("SynA", "SynthA"), ("SynB", "SynthB")):
        for to, frm in (("Edt_Syn_kLayerLevel", "Edt_Syn_kLevel"), ("Edt_Syn_kOctaveShift", "Edt_Syn_kOctaveShift"),
                        ("Edt_Syn_kSustainPedalEnable", "Edt_Syn_kSustainEnable"),
                        ("Edt_Syn_kVolumePedalEnable", "Edt_Syn_kControlEnable"),
                        ("Edt_Syn_kAmpEnvAtk", "Edt_Syn_kAmpEnvAtc"), ("Edt_Syn_kDynamics", "Edt_Syn_kDynamics"),
                        ("Edt_Syn_kOscUnison", "Edt_Syn_kUnison"), ("Edt_Syn_kVibAmt", "Edt_Syn_kVibratoAmt"),
                        ("Edt_Syn_kVibMode", "Edt_Syn_kVibratoSrc"), ("Edt_Syn_kVoiceMode", "Edt_Syn_kVoiceMode_revB"),
                        ("Edt_Syn_kGlideRate", "Edt_Syn_kGlideRate_revB"),
                        ("Edt_Syn_kSmpNameHash_Private", "Edt_Syn_kSmpNameHash_Private")):
            e[(target, to)] = s[(source, frm)]
        e[(target, "Edt_Syn_kVibRate")] = s[(source, "Edt_Syn_kVibratoRate")] * 127 // 60
        e[(target, "Edt_Syn_kVibDly")] = {0: 7, 1: 15}.get(s[(source, "Edt_Syn_kVibratoDly")], 1)
        env = envelope(s[(source, "Edt_Syn_kAmpEnvDcyRls")], lambda v: LUNDER5_RELEASE[v])
        if env is None:
            return None
        e[(target, "Edt_Syn_kAmpEnvDecay")], e[(target, "Edt_Syn_kAmpEnvRelease")] = env
        e[(target, "Edt_Syn_kKbdZone")] = zones[s[(source, "Edt_Syn_kKbZone")]]

    f = lambda name: s[("Effects", name)]  # noqa: E731

    def mod1(buffer):
        e[(buffer, "Edt_Effects_kFx1Enable")] = f("Edt_Effects_kFx1Enable")
        e[(buffer, "Edt_Effects_kFx1Rate")] = f("Edt_Effects_kFx1Rate")
        e[(buffer, "Edt_Effects_kFx1PedalEnable")] = f("Edt_Effects_kFx1PedCtrl")
        mods = {0: (0, 64), 1: (0, 96), 2: (0, 127), 3: (1, 64), 4: (1, 127), 5: (1, 127), 6: (4, None), 7: (5, None)}
        kind, amount = mods[f("Edt_Effects_kFx1Type")]
        e[(buffer, "Edt_Effects_kFx1Type")] = kind
        if amount is not None:
            e[(buffer, "Edt_Effects_kFx1Amt")] = amount

    def mod2(buffer):
        e[(buffer, "Edt_Effects_kFx2Enable")] = f("Edt_Effects_kFx2Enable")
        deep = f("Edt_Effects_kFx2Deep") != 0
        kind = f("Edt_Effects_kFx2Type")
        if kind in (0, 1, 2, 5):
            new = (kind, 40 if deep else 60, 1)
        elif kind == 3:
            new = (3, 32 if deep else 64, 0)
        elif kind == 4:
            new = (3, 96 if deep else 127, 0)
        else:
            return
        e[(buffer, "Edt_Effects_kFx2Type")], e[(buffer, "Edt_Effects_kFx2Amt")], e[(buffer, "Edt_Effects_kFx2Mono")] = new
        e[(buffer, "Edt_Effects_kFx2Rate")] = f("Edt_Effects_kFx2Rate")

    def delay(buffer):
        for name in ("Edt_Effects_kDlyEnable", "Edt_Effects_kDlyRate", "Edt_Effects_kDlyMix"):
            e[(buffer, name)] = f(name)
        e[(buffer, "Edt_Effects_kDlyPingPong")] = 0 if f("Edt_Effects_kDlyPingPong") == 0 else 3
        e[(buffer, "Edt_Effects_kDlyFeedback")] = {1: 30, 2: 64, 3: 108}.get(f("Edt_Effects_kDlyFeedback"), 0)
        e[("MultiCom", "Edt_Com_kEffectsDlyGlobal")] = 1 if f("Edt_Effects_kDlySrc") == 6 else 0

    def equalizer(buffer):
        for to, frm in (("Edt_Effects_kEqEnable", "Edt_Effects_kEqlEnable"),
                        ("Edt_Effects_kEqTreble", "Edt_Effects_kEqlTreble"),
                        ("Edt_Effects_kEqMid", "Edt_Effects_kEqlMidGain"), ("Edt_Effects_kEqBass", "Edt_Effects_kEqlBass"),
                        ("Edt_Effects_kEqMidFreq", "Edt_Effects_kEqlMidFreq")):
            e[(buffer, to)] = f(frm)
        e[("MultiCom", "Edt_Com_kEffectsEqGlobal")] = 1 if f("Edt_Effects_kEqlSrc") == 6 else 0

    def amp(buffer):
        if f("Edt_Effects_kSpkType") == 4:
            e[(buffer, "Edt_Effects_kCmpEnable")] = f("Edt_Effects_kSpkEnable")
            e[(buffer, "Edt_Effects_kCmpAmt")] = int(min(f("Edt_Effects_kSpkAmt") * 1.3, 127))
        else:
            e[(buffer, "Edt_Effects_kAmpType")] = {0: 3, 1: 2, 2: 1}.get(f("Edt_Effects_kSpkType"), 0)
            e[(buffer, "Edt_Effects_kAmpEnable")] = f("Edt_Effects_kSpkEnable")
            e[(buffer, "Edt_Effects_kAmpDrive")] = f("Edt_Effects_kSpkAmt")

    selectors = (("mod1", "Fx1"), ("mod2", "Fx2"), ("delay", "Dly"), ("equalizer", "Eql"), ("amp", "Spk"))
    failed = False
    for a, b, both, buffer_a, buffer_b, common, mode in (
            (0, 1, 2, "PnoFxA", "PnoFxB", "PnoCom", "Edt_PnoCom_kEffectsSectionModePno_private"),
            (3, 4, 5, "SynFxA", "SynFxB", "SynCom", "Edt_SynCom_kEffectsSectionModeSyn_private")):
        recorded = {}
        own = False
        for effect, prefix in selectors:
            selector = f("Edt_Effects_k%sSrc" % prefix)
            if not 0 <= selector <= 6:
                failed = True
                break
            layers = [buffer for buffer, answers in ((buffer_a, (a, both, 6)), (buffer_b, (b, both, 6)))
                      if selector in answers]
            if layers:
                own = own or (f("Edt_Effects_k%sEnable" % prefix) != 0 and len(layers) == 1)
                recorded[effect] = layers
        else:
            if not own:
                e[(common, mode)] = 1
            for effect, convert in (("delay", delay), ("equalizer", equalizer), ("mod1", mod1), ("mod2", mod2),
                                    ("amp", amp)):
                for buffer in recorded.get(effect, []):
                    convert(buffer)
    if failed:
        return None

    e[("MultiCom", "Edt_Com_kEffectsRvbEnable")] = f("Edt_Effects_kRvbEnable")
    e[("MultiCom", "Edt_Com_kEffectsRvbColor")] = f("Edt_Effects_kRvbColor")
    e[("MultiCom", "Edt_Com_kEffectsRvbChorale")] = f("Edt_Effects_kRvbChorale")
    e[("MultiCom", "Edt_Com_kEffectsRvbType")] = {0: 1, 1: 2, 2: 3, 3: 4, 4: 5}.get(f("Edt_Effects_kRvbType"), 0)
    for buffer in ("PnoFxA", "PnoFxB", "SynFxA", "SynFxB"):
        e[(buffer, "Edt_Effects_kRvbAmt")] = int(f("Edt_Effects_kRvbAmt") * 0.7)
    return e


class Lunder6Output(ConvertedPrograms, unittest.TestCase):
    EXTENSION = "ul6p"
    FORMAT = 102

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.ostra2 = read_layout_file(os.path.join(LAYOUT_FOLDER, "ostra2.layout"))
        cls.lunder5 = read_layout_file(os.path.join(LAYOUT_FOLDER, "lunder5.layout"))
        cls.models = {}
        for name, source_file in cls.sources.items():
            source = read_program(os.path.join(cls.folder.name, source_file))
            if source_file.endswith(".uo2p"):
                version = int.from_bytes(source["data"][2:4], "big") % 100
                cls.models[name] = ostra2_model(values(cls.ostra2, source["data"]), version)
            else:
                cls.models[name] = lunder5_model(values(cls.lunder5, source["data"]))

    def written(self, name):
        written = {}
        for buffer, param in self.models[name]:
            written.setdefault(buffer, set()).add(param)
        return written

    def test_failures_are_the_models_failures(self):
        for name, severity in self.severities.items():
            self.assertEqual(severity == 2, self.models[name] is None, name)
        self.assertEqual(self.severities["l_incorrect"], 2)

    def test_every_field_as_the_model_has_it(self):
        defaults = self.values(self.default["data"])
        for name in self.converted():
            with self.subTest(name):
                expected = dict(defaults)
                expected.update(self.models[name])
                self.assertEqual(self.values(self.program(name)["data"]), expected)

    def test_known_values(self):
        ostra2 = self.values(self.program("o_values")["data"])
        self.assertEqual(ostra2[("MultiCom", "Edt_Com_kSplitPosition")], 8)
        self.assertEqual((ostra2[("SynA", "Edt_Syn_kAmpEnvDecay")], ostra2[("SynA", "Edt_Syn_kAmpEnvRelease")]), (63, 50))
        self.assertEqual((ostra2[("SynB", "Edt_Syn_kAmpEnvDecay")], ostra2[("SynB", "Edt_Syn_kAmpEnvRelease")]), (127, 63))
        self.assertEqual(self.severities["o_values"], 1)

        older = self.values(self.program("o_version0")["data"])
        self.assertEqual(older[("SynA", "Edt_Syn_kVibDly")], 20)
        self.assertEqual(older[("SynB", "Edt_Syn_kVibDly")], 2)
        self.assertEqual(older[("PnoFxA", "Edt_Effects_kRvbAmt")], 78)
        self.assertEqual((older[("SynA", "Edt_Syn_kAmpEnvDecay")], older[("SynA", "Edt_Syn_kAmpEnvRelease")]), (124, 59))
        self.assertEqual((older[("SynB", "Edt_Syn_kAmpEnvDecay")], older[("SynB", "Edt_Syn_kAmpEnvRelease")]), (0, 0))

        lunder5 = self.values(self.program("l_values")["data"])
        self.assertEqual(lunder5[("MultiCom", "Edt_Com_kSplitPosition")], 7)
        self.assertEqual((lunder5[("SynA", "Edt_Syn_kAmpEnvDecay")], lunder5[("SynA", "Edt_Syn_kAmpEnvRelease")]), (127, 67))
        self.assertEqual(lunder5[("SynB", "Edt_Syn_kAmpEnvRelease")], 80)
        for buffer in ("PnoFxA", "PnoFxB", "SynFxA", "SynFxB"):
            self.assertEqual(lunder5[(buffer, "Edt_Effects_kDlyMix")], 99)
            self.assertEqual(lunder5[(buffer, "Edt_Effects_kRvbAmt")], 88)
        self.assertEqual(lunder5[("MultiCom", "Edt_Com_kEffectsDlyGlobal")], 1)
        self.assertEqual(lunder5[("PnoFxA", "Edt_Effects_kFx1Type")], 4)
        self.assertEqual(lunder5[("SynFxB", "Edt_Effects_kCmpAmt")], 127)
        self.assertEqual(lunder5[("PnoCom", "Edt_PnoCom_kEffectsSectionModePno_private")], 0)
        self.assertEqual(lunder5[("SynCom", "Edt_SynCom_kEffectsSectionModeSyn_private")], 1)


if __name__ == "__main__":
    Lunder6Output.PROBE, LAYOUT_FOLDER = sys.argv[1], sys.argv[2]
    Lunder6Output.LAYOUT_FILE = os.path.join(LAYOUT_FOLDER, "lunder6.layout")
    unittest.main(argv=sys.argv[:1])
