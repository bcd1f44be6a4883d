# The bundled vocabulary's folder is searched last, as vst_c searches it:
# found from the server's own location (beside vst_c in the build tree),
# a document loads module.cvsb from there without any includeDirs, and its
# names are known to hover. A module of the same name in the workspace
# comes first.
=== options bundled-vocabulary
=== module own/module.cvsb
<CHUNK_SYNTAX Id=0x10 Name=Own/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/a.vst","languageId":"vestra","version":1,
     "text":"<!loadsyntax file=module.cvsb/>\n<CENUM Name=Colour/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/a.vst","version":1,"diagnostics":[]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":1,"character":2}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"contents":{"kind":"markdown","value":"**CENUM** chunk 0x3103\n\nparameters: `Name` str\n\ndefined by `module.cvsb` ({vocab}/module.cvsb)"},
     "range":{"start":{"line":1,"character":1},"end":{"line":1,"character":6}}}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/own/b.vst","languageId":"vestra","version":1,
     "text":"<!loadsyntax file=module.cvsb/>\n<Own/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/own/b.vst","version":1,"diagnostics":[]}}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
