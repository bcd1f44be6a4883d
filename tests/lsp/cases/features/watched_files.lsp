# A client that offers dynamic registration of watched files is asked,
# once initialized, to report changes of the module files and of
# vst_lsp.json; its answer needs nothing. A change it reports drops the
# loaded vocabularies and analyses the open documents again. A client that
# does not offer it is asked nothing (the other cases).
=== module lamp.cvsb
<CHUNK_SYNTAX Id=0x10 Name=Lamp/>
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}},
     "workspaceFolders":[{"uri":"{rootUri}","name":"w"}]}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"initialized","params":{}}
<-- {"jsonrpc":"2.0","id":"vst_lsp/watch","method":"client/registerCapability","params":{"registrations":[
     {"id":"vst_lsp/watch","method":"workspace/didChangeWatchedFiles",
      "registerOptions":{"watchers":[{"globPattern":"**/*.cvsb"},{"globPattern":"**/vst_lsp.json"}]}}]}}
--> {"jsonrpc":"2.0","id":"vst_lsp/watch","result":null}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"{rootUri}/a.vst","languageId":"vestra","version":1,
     "text":"<!loadsyntax file=lamp.cvsb/>\n<Lamp/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/a.vst","version":1,"diagnostics":[]}}
--> {"jsonrpc":"2.0","method":"workspace/didChangeWatchedFiles","params":{"changes":[{"uri":"{rootUri}/lamp.cvsb","type":2}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"{rootUri}/a.vst","version":1,"diagnostics":[]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"{rootUri}/a.vst"},"position":{"line":1,"character":2}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"contents":{"kind":"markdown","value":"**Lamp** chunk 0x0010\n\nno parameters\n\ndefined by `lamp.cvsb` ({root}/lamp.cvsb)"},"range":"*"}}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
