# The modules a document loads are looked for beside it, then in the
# folders of initializationOptions.includeDirs (relative to the workspace),
# then in those of the workspace's vst_lsp.json, then in the workspace
# folder. A module found nowhere is an error whose note says where it was
# looked for.
=== module opt/first.cvsb
<CHUNK_SYNTAX Id=0x10 Name=First/>
=== module conf/second.cvsb
<CHUNK_SYNTAX Id=0x11 Name=Second/>
=== module third.cvsb
<CHUNK_SYNTAX Id=0x12 Name=Third/>
=== file vst_lsp.json
{"includeDirs": ["conf"]}
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},
     "workspaceFolders":[{"uri":"{rootUri}","name":"w"}],"initializationOptions":{"includeDirs":["opt"]}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/deep/a.vst","languageId":"vestra","version":1,
     "text":"<!loadsyntax file=first.cvsb/>\n<!loadsyntax file=second.cvsb/>\n<!loadsyntax file=third.cvsb/>\n<First/><Second/><Third/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/deep/a.vst","version":1,"diagnostics":[]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"{rootUri}/deep/a.vst","version":2},"contentChanges":[
     {"range":{"start":{"line":0,"character":18},"end":{"line":0,"character":23}},"text":"fourth"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/deep/a.vst","version":2,"diagnostics":[
     {"range":{"start":{"line":0,"character":18},"end":{"line":0,"character":29}},"severity":1,"source":"vst_c","code":"VST-E0025",
      "message":"cannot find syntax module 'fourth.cvsb'",
      "relatedInformation":[{"location":"*","message":"*"}]}]}}
--> {"jsonrpc":"2.0","id":2,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":2,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
