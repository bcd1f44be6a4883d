# The note at the '>' that ended a comment early is related information of
# the error after it; the warning for a value left empty before a
# parameter offers "" as a quick fix, inserted behind the '='.
=== module mesh.cvsb
<CHUNK_SYNTAX Id=0x0201 Name=MESH><CPARAM Class=str Name=File/><CPARAM Class=int Name=Lod/></CHUNK_SYNTAX>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/a.vst","languageId":"vestra","version":1,
     "text":"<!loadsyntax file=mesh.cvsb/>\n<!-- a > b -->\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/a.vst","version":1,"diagnostics":[
     {"range":{"start":{"line":1,"character":9},"end":{"line":1,"character":10}},"severity":1,"source":"vst_c","code":"VST-E0001",
      "message":"expected '<' to start an element, found 'b'",
      "relatedInformation":[
        {"location":{"uri":"{rootUri}/a.vst","range":{"start":{"line":1,"character":7},"end":{"line":1,"character":8}}},
         "message":"the comment ended here: a comment ends at its first '>', so write it without '>' inside"}]}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"{rootUri}/a.vst","version":2},"contentChanges":[
     {"text":"<!loadsyntax file=mesh.cvsb/>\n<MESH File= Lod=2/>\n"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/a.vst","version":2,"diagnostics":[
     {"range":{"start":{"line":1,"character":12},"end":{"line":1,"character":15}},"severity":2,"source":"vst_c","code":"VST-W0011",
      "message":"'File=' has no value before parameter 'Lod', so 'Lod' is read as the value of 'File'; give 'File' a value, or write an empty value as \"\""}]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"range":{"start":{"line":1,"character":12},"end":{"line":1,"character":12}},"context":{"diagnostics":[]}}}
<-- {"jsonrpc":"2.0","id":2,"result":[{"diagnostics":"*","edit":{"changes":{"{rootUri}/a.vst":[{"newText":"\"\"","range":{"start":{"line":1,"character":11},"end":{"line":1,"character":11}}}]}},"isPreferred":true,"kind":"quickfix","title":"*"}]}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
