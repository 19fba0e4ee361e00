/*
 * Makes the input files of the converter tests, runs the service on them and reads back what it
 * produced. ProgramBytes builds a program image whose format number, parameters and last byte
 * decide how its conversion ends, and CServiceFixture writes those bytes, or a zip archive with a
 * MetaData document, into its scratch folder. Convert passes the paths to the converter, which
 * adds its results to m_out, where OutPaths finds them. Checks inside the helpers count as
 * failures of the test that is running.
 */
#include "tests/programconverter/service/servicefixture.h"

#include <gtest/gtest.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/progress/overallprogress.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/image/programimage.h"
#include "tests/orsk/zip/zipbuilder.h"
#include "tests/support/shellcommand.h"

namespace Sorvel::Test {

using namespace programConverter;

Orsk::Progress::EProgressAnswer CRecordingProgress::OnProgress(const Orsk::Progress::SOverallProgress& progress)
{
    EXPECT_EQ(progress.operation, Orsk::Progress::OVERALL_FEATURE);
    // Recorded before the decision, so the percent that cancels is in the list as well. The
    // comparison is strict: with the default cancelAbove of 100, a report of exactly 100 still
    // continues.
    percents.push_back(progress.percent);
    return progress.percent > cancelAbove ? Orsk::Progress::PROGRESS_CANCEL : Orsk::Progress::PROGRESS_CONTINUE;
}

std::string ProgramBytes(EProgram kind)
{
    const SProgramDefinition* definition = &ostra2::kDefinition;
    uint16_t number = 102;
    // OSTRA2 keeps the values set above. CORRUPTED shares definition and number with BRALLO3 and
    // differs only in the byte changed at the end.
    switch (kind) {
    case EProgram::BRALLO3:
    case EProgram::CORRUPTED: definition = &brallo3::kDefinition; number = 304; break;
    case EProgram::OLD_BRALLO3: definition = &brallo3::kDefinition; number = 305; break;
    case EProgram::LUNDER5:
    case EProgram::LUNDER5_MINOR: definition = &lunder5::kDefinition; number = 101; break;
    case EProgram::OSTRA2: break;
    }
    CProgramImage image(*definition);
    image.SetFormatNumber(number);
    // Envelopes without a release of their own convert without a message.
    if (kind == EProgram::LUNDER5)
        for (lunder5::EBuffer synth : {lunder5::EBuffer::SynthA, lunder5::EBuffer::SynthB})
            image.SetParam(int(synth), int(lunder5::EParam::Edt_Syn_kAmpEnvDcyRls), -1);
    // LUNDER5_MINOR gets neither of these changes, which is all that sets it apart from LUNDER5.
    if (kind == EProgram::OSTRA2)
        for (ostra2::EBuffer synth : {ostra2::EBuffer::SynA, ostra2::EBuffer::SynB})
            image.SetParam(int(synth), int(ostra2::EParam::Edt_Syn_kAmpEnvDcyRls), -1);
    const CScratchFolder scratch;
    const wxString path = scratch.Path("program");
    EXPECT_TRUE(image.Save(path));
    std::string bytes = ReadFile(path);
    // XOR with a value other than zero changes the byte whatever it was: 0x00 becomes 0x5a.
    if (kind == EProgram::CORRUPTED)
        bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
    return bytes;
}

std::string MetaData(int product, const std::vector<std::pair<std::string, std::vector<std::string>>>& files)
{
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<bundle version=\"1\" product=\""
                         + std::to_string(product) + "\" source=\"0\">\n";
    // A file with the dependencies B and C gets depCnt 2, dep0 B and dep1 C. Names go in
    // unescaped, so they must be valid inside an XML attribute.
    for (const auto& [name, dependencies] : files) {
        document += "  <file name=\"" + name + "\" depCnt=\"" + std::to_string(dependencies.size()) + "\"";
        for (size_t index = 0; index < dependencies.size(); ++index)
            document += " dep" + std::to_string(index) + "=\"" + dependencies[index] + "\"";
        document += "/>\n";
    }
    return document + "</bundle>\n";
}

wxString CServiceFixture::Program(const std::string& name, EProgram kind) const
{
    return m_scratch.Write(wxString::FromUTF8(name), ProgramBytes(kind));
}

wxString CServiceFixture::Bundle(const std::string& name, const SBundleSpec& spec) const
{
    CZipBuilder builder;
    if (!spec.metaData.empty())
        builder.Add("meta.xml", spec.metaData);
    for (const auto& [entry, data] : spec.entries)
        builder.Add(entry, data);
    const wxString path = m_scratch.Path(wxString::FromUTF8(name));
    builder.WriteTo(path.utf8_string());
    return path;
}

int CServiceFixture::Convert(int product, const std::vector<wxString>& paths)
{
    Orsk::FileManager::CLocalFileCollection in;
    // Paths are added in the given order, whether or not a file exists there.
    for (const wxString& path : paths)
        in.AddFile(path);
    return m_converter.ConvertFiles("program", product, in, m_out);
}

std::vector<wxString> CServiceFixture::OutPaths() const
{
    std::vector<wxString> paths;
    for (const Orsk::FileManager::CLocalFilePtr& file : m_out)
        paths.push_back(file->GetFullPath());
    return paths;
}

std::vector<std::string> ZipEntryNames(const wxString& archive)
{
    // The script goes to the shell between double quotes, so it may contain only single quotes,
    // and nothing the shell expands there, such as a dollar sign or a backslash.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "if bad is not None: sys.exit('bad entry ' + bad)\n"
        "for name in z.namelist(): print(name)\n";
    const SShellRun run = RunShell("python3 -c \"" + script + "\" " + Quoted(archive));
    if (run.status != 0)
        return {"zipfile failed: " + run.output};
    std::vector<std::string> names;
    size_t start = 0;
    // Each name ends with a line break: "a\nb\n" moves start from 0 to 2 to 4 and gives a and b.
    // Text after the last break would be dropped.
    for (size_t end = run.output.find('\n'); end != std::string::npos; end = run.output.find('\n', start)) {
        names.push_back(run.output.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace Sorvel::Test
