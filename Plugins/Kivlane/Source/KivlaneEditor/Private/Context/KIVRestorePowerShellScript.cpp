// The restore script of the Windows editor. Built from one fixed template; the five values go in only
// as single-quoted literals (or a number), so no path can become code.
#include "Context/KIVWholeRestore.h"

#include "Core/Text/Str.h"

namespace
{
    // Lines of the template after the five values; joined with CR LF.
    constexpr std::string_view Body[] = {
        "try { Wait-Process -Id $editorPid -Timeout 300 -ErrorAction SilentlyContinue } catch {}",
        "if (Get-Process -Id $editorPid -ErrorAction SilentlyContinue) {",
        "  [System.Windows.MessageBox]::Show('Ripristino Kivlane annullato: Unreal non si e'' chiuso.', 'Kivlane') | Out-Null",
        "  exit 1",
        "}",
        "function Stamp($path) { $i = Get-Item -LiteralPath $path; '{0}:{1}' -f $i.Length, $i.LastWriteTimeUtc.Ticks }",
        "function ReadFiles($path) {",
        "  $t = @{}",
        "  (Get-Content -LiteralPath $path -Raw -Encoding UTF8 | ConvertFrom-Json).files.PSObject.Properties | ForEach-Object { $t[$_.Name] = $_.Value }",
        "  $t",
        "}",
        "function SameBytes($a, $b) {",
        "  (Test-Path -LiteralPath $b) -and ((Get-FileHash -LiteralPath $a).Hash -eq (Get-FileHash -LiteralPath $b).Hash)",
        "}",
        "try {",
        "  $before = ReadFiles (Join-Path $run 'before.json')",
        "  $afterMap = ReadFiles (Join-Path $run 'after.json')",
        "  $now = @{}",
        "  foreach ($d in 'Content', 'Config', 'Source', 'Plugins') {",
        "    $p = Join-Path $root $d",
        "    if (Test-Path -LiteralPath $p) {",
        "      Get-ChildItem -LiteralPath $p -Recurse -File | ForEach-Object {",
        "        $k = $_.FullName.Substring($root.Length + 1).Replace('\\','/')",
        "        if ($k -notmatch '^Plugins/(.*/)?(Binaries|Intermediate)/') { $now[$k] = Stamp $_.FullName }",
        "      }",
        "    }",
        "  }",
        "  $u = Split-Path $project -Leaf; $now[$u] = Stamp $project",
        "  $conflicts = @()",
        "  foreach ($k in $now.Keys) {",
        "    if ($afterMap.ContainsKey($k) -and $afterMap[$k] -eq $now[$k]) { continue }",
        "    $put = $before.ContainsKey($k) -and (-not $afterMap.ContainsKey($k) -or $afterMap[$k] -ne $before[$k])",
        "    if ($put -and (SameBytes (Join-Path $root $k) (Join-Path (Join-Path $run 'checkpoint') $k))) { continue }",
        "    $conflicts += $k",
        "  }",
        "  foreach ($k in $afterMap.Keys) { if (-not $now.ContainsKey($k) -and $before.ContainsKey($k)) { $conflicts += $k } }",
        "  if ($conflicts.Count -gt 0) {",
        "    $list = ($conflicts | Select-Object -First 15) -join \"`n\"",
        "    [System.Windows.MessageBox]::Show(\"Kivlane non ha ripristinato: questi file sono cambiati dopo la fine del task:`n`n$list\", 'Kivlane') | Out-Null",
        "  } else {",
        "    foreach ($k in $afterMap.Keys) {",
        "      if (-not $before.ContainsKey($k)) { $t = Join-Path $root $k; if (Test-Path -LiteralPath $t) { Remove-Item -LiteralPath $t -Force } }",
        "    }",
        "    foreach ($k in $before.Keys) {",
        "      if (-not $afterMap.ContainsKey($k) -or $afterMap[$k] -ne $before[$k]) {",
        "        $target = Join-Path $root $k",
        "        New-Item -ItemType Directory -Force -Path (Split-Path $target -Parent) | Out-Null",
        "        Copy-Item -LiteralPath (Join-Path (Join-Path $run 'checkpoint') $k) -Destination $target -Force",
        "      }",
        "    }",
        "    Remove-Item -LiteralPath (Join-Path $run 'after.json') -Force",
        "    [System.Windows.MessageBox]::Show('Kivlane ha riportato il progetto a com''era prima del task. Ora Unreal lo riapre.', 'Kivlane') | Out-Null",
        "  }",
        "} catch {",
        "  [System.Windows.MessageBox]::Show('Ripristino Kivlane non riuscito: ' + $_.Exception.Message, 'Kivlane') | Out-Null",
        "}",
        "Start-Process -FilePath $editor -ArgumentList ('\"' + $project + '\"')",
    };
}

namespace KIVEditor
{
    // Inside a single-quoted PowerShell string nothing is expanded and a doubled quote is the only
    // escape, so it's becomes 'it''s' and empty text becomes ''.
    FString PowerShellLiteral(const FString& Text)
    {
        return "'" + Str::Replace(Text, "'", "''") + "'";
    }

    // $ErrorActionPreference 'Stop' turns any failing cmdlet into an exception that the body's
    // try/catch reports, and PresentationFramework is loaded for the message boxes it shows.
    FString BuildRestorePowerShellScript(const FKIVRestoreValues& Values)
    {
        // The pid goes in as a bare number since a uint32 prints only digits; the five assignments
        // must precede Body, which reads $editorPid, $root, $run, $editor and $project.
        TArray<FString> Lines = {
            "param()",
            "$ErrorActionPreference = 'Stop'",
            "Add-Type -AssemblyName PresentationFramework",
            Str::Printf("$editorPid = %u", Values.EditorPid),
            "$root = " + PowerShellLiteral(Values.ProjectDir),
            "$run = " + PowerShellLiteral(Values.RunDir),
            "$editor = " + PowerShellLiteral(Values.EditorPath),
            "$project = " + PowerShellLiteral(Values.ProjectFile),
        };
        // Body waits up to 300 seconds for the editor, stamps files under Content, Config, Source
        // and Plugins (minus plugin Binaries and Intermediate) plus the project file, and lists as
        // conflicts files changed since after.json, except task-changed files already equal to
        // their checkpoint copy by hash; with no conflict it deletes files the task created,
        // copies back changed ones, removes after.json, and reopens the editor.
        Lines.insert(Lines.end(), std::begin(Body), std::end(Body));
        // The trailing CR LF ends the last line as well.
        return Str::Join(Lines, "\r\n") + "\r\n";
    }
}
