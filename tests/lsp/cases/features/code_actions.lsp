# Quick fixes from the diagnostics' fix-its: the one nearest name for an
# unknown chunk, quotes around a value with a blank; none for a range
# that meets no diagnostic, none for a finding without a fix.
=== module module.cvsb
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
=== module shapes.cvsb
<!loadsyntax file=module.cvsb/>
<CENUM Name=Colour>
  <CENUMITEM Name=Red Value=1/>
  <CENUMITEM Name=Green Value=2/>
</CENUM>
<CHUNK_SYNTAX Id=0x0201 Name=SHAPE>
  <CPARAM Class=str Name=Label/>
  <CPARAM Class=Colour Name=Fill/>
  <CPARAM Class=ushort Name=Size/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0202 Name=GROUP/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/a.vst","languageId":"vestra","version":1,"text":"<!loadsyntax file=shapes.cvsb/>\n<SHAPF Label=a Fill=Red Size=1/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"VST-E0005","message":"unknown chunk 'SHAPF'","range":{"end":{"character":6,"line":1},"start":{"character":1,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":6,"line":1},"start":{"character":1,"line":1}},"uri":"{rootUri}/a.vst"},"message":"did you mean 'SHAPE'?"}],"severity":1,"source":"vst_c"}],"uri":"{rootUri}/a.vst","version":1}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"range":{"start":{"line":1,"character":2},"end":{"line":1,"character":2}},"context":{"diagnostics":[]}}}
<-- {"jsonrpc":"2.0","id":2,"result":[{"diagnostics":[{"code":"VST-E0005","message":"unknown chunk 'SHAPF'","range":{"end":{"character":6,"line":1},"start":{"character":1,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":6,"line":1},"start":{"character":1,"line":1}},"uri":"{rootUri}/a.vst"},"message":"did you mean 'SHAPE'?"}],"severity":1,"source":"vst_c"}],"edit":{"changes":{"{rootUri}/a.vst":[{"newText":"SHAPE","range":{"end":{"character":6,"line":1},"start":{"character":1,"line":1}}}]}},"isPreferred":true,"kind":"quickfix","title":"Replace with SHAPE"}]}
--> {"jsonrpc":"2.0","id":3,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":5}},"context":{"diagnostics":[]}}}
<-- {"jsonrpc":"2.0","id":3,"result":[]}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"{rootUri}/a.vst","version":2},"contentChanges":[{"text":"<!loadsyntax file=shapes.cvsb/>\n<SHAPE Label=big box Fill=Red Size=1/>\n"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"VST-E0009","message":"expected parameter 'Fill' of chunk 'SHAPE', found 'box'","range":{"end":{"character":20,"line":1},"start":{"character":17,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":20,"line":1},"start":{"character":17,"line":1}},"uri":"{rootUri}/a.vst"},"message":"a value that holds '/' or a blank must be written in double quotes: \"big box\""},{"location":{"range":{"end":{"character":20,"line":1},"start":{"character":17,"line":1}},"uri":"{rootUri}/a.vst"},"message":"chunk 'SHAPE' takes: Label (str), Fill (Colour), Size (ushort)"}],"severity":1,"source":"vst_c"}],"uri":"{rootUri}/a.vst","version":2}}
--> {"jsonrpc":"2.0","id":4,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":40}},"context":{"diagnostics":[]}}}
<-- {"jsonrpc":"2.0","id":4,"result":[{"diagnostics":[{"code":"VST-E0009","message":"expected parameter 'Fill' of chunk 'SHAPE', found 'box'","range":{"end":{"character":20,"line":1},"start":{"character":17,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":20,"line":1},"start":{"character":17,"line":1}},"uri":"{rootUri}/a.vst"},"message":"a value that holds '/' or a blank must be written in double quotes: \"big box\""},{"location":{"range":{"end":{"character":20,"line":1},"start":{"character":17,"line":1}},"uri":"{rootUri}/a.vst"},"message":"chunk 'SHAPE' takes: Label (str), Fill (Colour), Size (ushort)"}],"severity":1,"source":"vst_c"}],"edit":{"changes":{"{rootUri}/a.vst":[{"newText":"\"big box\"","range":{"end":{"character":20,"line":1},"start":{"character":13,"line":1}}}]}},"isPreferred":true,"kind":"quickfix","title":"Replace with \"big box\""}]}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"{rootUri}/a.vst","version":3},"contentChanges":[{"text":"<!loadsyntax file=shapes.cvsb/>\n<SHAPE Label=a Fill=Red Size=x/>\n"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"VST-E0014","message":"'x' is not a valid ushort: it does not begin with a digit","range":{"end":{"character":30,"line":1},"start":{"character":29,"line":1}},"severity":1,"source":"vst_c"}],"uri":"{rootUri}/a.vst","version":3}}
--> {"jsonrpc":"2.0","id":5,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":40}},"context":{"diagnostics":[]}}}
<-- {"jsonrpc":"2.0","id":5,"result":[]}
--> {"jsonrpc":"2.0","id":20,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":20,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
